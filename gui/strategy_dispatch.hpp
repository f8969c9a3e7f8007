#pragma once
// Strategy dispatch: how views and view managers run the strategies of their
// tuple. A strategy declares what it handles by the members it has:
//
//   on_event(Owner&, P&)          one payload kind P of the event record
//                                 (impl::ev_mouse, impl::ev_key, impl::ev_paint, ...)
//   on_model_update(Owner&, U&)   a model update of update type U
//   on_create(Manager&, display)  the creation step of a view manager
//   on_view_constructed(View&)    once, when the view's constructor ends
//
// The handlers of one kind run in tuple order. Mouse, key and clicked handlers
// (and creation steps) that return bool form a chain: false stops it. The
// results of other handlers are not used. Guards (key-down only, a clicked
// record's handled word) belong to the strategies.
#include "gui/events.hpp"

#include <tuple>
#include <type_traits>

namespace notus::details {

// The strategy objects of a view or manager, one per type, in tuple order.
template <class Tuple>
struct strategy_enabled;

template <class... S>
struct strategy_enabled<std::tuple<S...>> {
    std::tuple<S...> strategies;

    template <class S1>
    S1& strategy()
    {
        return std::get<S1>(strategies);
    }
};

template <class P>
constexpr bool chained_kind =
    std::is_same_v<P, impl::ev_mouse> || std::is_same_v<P, impl::ev_key> || std::is_same_v<P, impl::ev_clicked>;

// Runs on_event(owner, p) of every strategy that has one, in tuple order.
// `extra` is tested before each handler; a chained handler's false stops the chain.
template <class Owner, class Tuple, class P, class Extra>
void run_event_chain(Owner& owner, Tuple& strategies, P& p, Extra&& extra)
{
    bool go = true;
    std::apply(
        [&](auto&... s) {
            auto one = [&](auto& strategy) {
                if (!go)
                    return;
                if constexpr (requires { strategy.on_event(owner, p); }) {
                    if (!extra())
                        return;
                    using R = decltype(strategy.on_event(owner, p));
                    if constexpr (std::is_same_v<R, bool> && chained_kind<P>)
                        go = strategy.on_event(owner, p);
                    else
                        strategy.on_event(owner, p);
                }
            };
            (one(s), ...);
            (void)one;
        },
        strategies);
}

template <class Owner, class Tuple, class P>
void run_event_chain(Owner& owner, Tuple& strategies, P& p)
{
    run_event_chain(owner, strategies, p, [] { return true; });
}

template <class Owner, class Tuple, class U>
void run_model_update_chain(Owner& owner, Tuple& strategies, U& u)
{
    std::apply(
        [&](auto&... s) {
            auto one = [&](auto& strategy) {
                if constexpr (requires { strategy.on_model_update(owner, u); })
                    strategy.on_model_update(owner, u);
            };
            (one(s), ...);
            (void)one;
        },
        strategies);
}

// Throws ttl::meta::exception for a kind outside 0..14.
void check_kind(const impl::event& record);

} // namespace notus::details
