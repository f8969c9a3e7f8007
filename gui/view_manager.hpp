#pragma once
// View managers: the object behind every screen, dialog and composite
// control. A manager is its Model (which owns the children through shared
// pointers) plus a tuple of strategies. Its creation strategies make the
// children with create_child and place them with configure_item_view; its
// other strategies act on the children's view events, mostly clicked records,
// telling children apart by the item ids the placement wrote.
#include "gui/display_scope.hpp"
#include "gui/item_config.hpp"
#include "gui/view.hpp"

#include <list>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

namespace notus::managers {

template <class Model, class Tuple>
class view_manager;

template <class Model, class... S>
class view_manager<Model, std::tuple<S...>> : public Model, public details::strategy_enabled<std::tuple<S...>> {
public:
    using model_type = Model;
    using display_ptr = std::shared_ptr<displays::display>;

    // Model's own arguments, then the display. Made while the scope that is
    // to hold the children is current; they exist and are placed on return.
    template <class... A>
    requires(sizeof...(A) >= 1) explicit view_manager(A&&... args)
        : view_manager(split{}, std::forward_as_tuple(std::forward<A>(args)...),
                       std::make_index_sequence<sizeof...(A) - 1>())
    {}

    view_manager(const view_manager&) = delete;
    view_manager& operator=(const view_manager&) = delete;

    virtual ~view_manager()
    {
        // No child event reaches the manager while the children die.
        connections_.clear();
    }

    // Makes one child and connects this manager to it; the manager keeps no pointer to it.
    template <class V>
    std::shared_ptr<V> create_child()
    {
        auto child = std::make_shared<V>();
        connections_.push_back(child->connect([this](typename V::view_event e) { on_child_event<V>(e); }));
        return child;
    }

    template <class V>
    void on_child_event(typename V::view_event& e)
    {
        if (e.payload.empty())
            return;
        if (e.payload.which() == 0) {
            e.payload.visit([&](auto& alternative) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(alternative)>, displays::display_event>)
                    on_window_event(alternative.payload);
            });
        } else if (e.payload.which() == 1) {
            e.payload.visit([&](auto& alternative) {
                if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(alternative)>, displays::display_event>)
                    details::run_model_update_chain(*this, this->strategies, alternative);
            });
        } else {
            throw ttl::meta::exception();
        }
    }

private:
    struct split {};

    template <class T, std::size_t... I>
    view_manager(split, T&& args, std::index_sequence<I...>) : Model(std::get<I>(std::move(args))...)
    {
        display_ptr display = std::get<sizeof...(I)>(args);
        bool go = true;
        std::apply(
            [&](auto&... s) {
                auto one = [&](auto& strategy) {
                    if (!go)
                        return;
                    if constexpr (requires { strategy.on_create(*this, display); }) {
                        using R = decltype(strategy.on_create(*this, display));
                        if constexpr (std::is_same_v<R, bool>)
                            go = strategy.on_create(*this, display);
                        else
                            strategy.on_create(*this, display);
                    }
                };
                (one(s), ...);
                (void)one;
            },
            this->strategies);
    }

    void on_window_event(impl::event& record)
    {
        if (record.empty())
            return;
        details::check_kind(record);
        record.data.visit([&](auto& p) {
            using P = std::remove_cvref_t<decltype(p)>;
            if constexpr (std::is_same_v<P, impl::ev_key>) {
                if (p.action != impl::key_action::down)
                    return;
                details::run_event_chain(*this, this->strategies, p);
            } else if constexpr (std::is_same_v<P, impl::ev_clicked>) {
                details::run_event_chain(*this, this->strategies, p, [&] { return p.handled == 0; });
            } else {
                details::run_event_chain(*this, this->strategies, p);
            }
        });
    }

    std::list<shared_connection<>> connections_;
};

} // namespace notus::managers

namespace notus {

namespace details {
template <class M>
void set_item_text(M& model, const std::u16string& text)
{
    if constexpr (std::is_same_v<M, std::u16string>)
        model = text;
    else if constexpr (requires { model.caption = text; })
        model.caption = text;
    else if constexpr (requires { model.text = text; })
        model.text = text;
    else if constexpr (requires { model.name = text; })
        model.name = text;
}

template <class M>
void set_item_id(M& model, std::int32_t id)
{
    if constexpr (requires { model.item_id = id; })
        model.item_id = id;
    else if constexpr (requires { model.id = id; })
        model.id = id;
}

void place_window_object(impl::details::winobj_virtual_window& w, const ItemConfig& c);
void set_tab_and_order(impl::details::winobj_virtual_window& w, const ItemConfig& c);
const ItemConfig& look_up_item(std::int32_t form_id, std::int32_t item_id);
} // namespace details

// Places a child view from its item config: position, size (and a size event
// delivered before this returns), the model's text and item id, tab and order
// index. An item the source does not hold throws (std::invalid_argument from
// the source) before anything changed.
template <class V>
requires requires(V& v)
{
    v.window_object();
    v.model();
}
void configure_item_view(std::int32_t form_id, V& v, std::int32_t item_id)
{
    const ItemConfig& c = details::look_up_item(form_id, item_id);
    details::place_window_object(v.window_object(), c);
    details::set_item_text(v.model(), c.text);
    details::set_item_id(v.model(), item_id);
    details::set_tab_and_order(v.window_object(), c);
}

template <class V>
void configure_item_view(std::int32_t form_id, const std::shared_ptr<V>& v, std::int32_t item_id)
{
    configure_item_view(form_id, *v, item_id);
}

} // namespace notus
