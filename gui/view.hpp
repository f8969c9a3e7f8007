#pragma once
// Views: a control, label or panel assembled from a display kind W, a tuple
// of strategies and a model M kept in a model controller. A view hears its
// display's events and its model's updates; it first raises each to its own
// listeners (its owner) as a view event, then runs the strategies of that
// kind (strategy_dispatch.hpp). A view is held through a shared pointer by
// whoever made it; its connections do not keep it alive.
#include "gui/display.hpp"
#include "gui/strategy_dispatch.hpp"

#include <memory>
#include <tuple>

namespace notus {

template <class W, class Tuple, class M>
class view;

template <class W, class... S, class M>
class view<W, std::tuple<S...>, M>
    : public details::strategy_enabled<std::tuple<S...>>,
      public event_source<notus::event<ttl::var::variant<displays::display_event&, typename update_type_of<M>::type&>,
                                       view<W, std::tuple<S...>, M>>>,
      public std::enable_shared_from_this<view<W, std::tuple<S...>, M>> {
public:
    using display_type = W;
    using model_type = M;
    using controller_type = model_controller<M>;
    using update_type = typename controller_type::update_type;
    using payload_type = ttl::var::variant<displays::display_event&, update_type&>;
    using view_event = notus::event<payload_type, view>;
    using strategies_type = std::tuple<S...>;

    // A view with a display of its own: made while the scope that is to hold
    // it is current; visible, dirty and unfocused when this returns.
    view() : view(std::make_shared<W>()) {}

    // A part view, over a display its owner made.
    explicit view(std::shared_ptr<W> display)
        : controller_(std::make_shared<controller_type>())
        , display_(std::move(display))
    {
        model_connection_ = controller_->updates.connect([this](update_type u) { raise_model_update(u); });
        display_connection_ = display_->connect([this](displays::display_event& e) { on_display_event(e); });
        std::apply(
            [&](auto&... s) {
                auto one = [&](auto& strategy) {
                    if constexpr (requires { strategy.on_view_constructed(*this); })
                        strategy.on_view_constructed(*this);
                };
                (one(s), ...);
                (void)one;
            },
            this->strategies);
    }

    view(const view&) = delete;
    view& operator=(const view&) = delete;

    virtual ~view()
    {
        display_connection_.reset();
        model_connection_.reset();
        display_.reset();
        controller_.reset();
    }

    M& model() { return controller_->model; }
    const M& model() const { return controller_->model; }
    const std::shared_ptr<controller_type>& controller() const { return controller_; }
    W& display() const { return *display_; }
    const std::shared_ptr<W>& display_ptr() const { return display_; }
    auto& window_object() const { return display_->window_object(); }

    // Raises a default update on the model controller: every view of the model hears it.
    void update_model() { controller_->raise(); }

    // The display-event handler: raise, then the chain of the record's kind.
    // A handler may release the view's last reference (a click that closes
    // its screen): the view then lives until this returns.
    void on_display_event(displays::display_event& e)
    {
        impl::event& record = e.payload;
        if (record.empty())
            return;
        const auto keep = this->weak_from_this().lock();
        details::check_kind(record);
        raise_window_event(e);
        record.data.visit([&](auto& p) { details::run_event_chain(*this, this->strategies, p); });
    }

    void raise_window_event(displays::display_event& e)
    {
        view_event ve{payload_type(e), this};
        this->emit(ve);
    }

    // The model-update handler: raise as alternative 1, then the model-update chain.
    void raise_model_update(update_type& u)
    {
        const auto keep = this->weak_from_this().lock();
        view_event ve{payload_type(u), this};
        this->emit(ve);
        details::run_model_update_chain(*this, this->strategies, u);
    }

private:
    std::shared_ptr<controller_type> controller_;
    std::shared_ptr<W> display_;
    shared_connection<> model_connection_;
    shared_connection<> display_connection_;
};

} // namespace notus

namespace notus::ownerdraw {

// Shows a hidden control: visible and dirty; a visible one is left alone.
template <class V>
void show_control(V& v)
{
    auto& w = v.window_object();
    if (!w.visible) {
        w.visible = 1;
        w.dirty = 1;
    }
}

} // namespace notus::ownerdraw
