#pragma once
// Event sources, shared connections and model controllers. Displays raise
// display events, views raise view events and model controllers raise model
// updates, all through one small type: receivers connect a function and keep
// the returned shared connection; the connection ends with its last copy.
// Raising is synchronous, in connection order; a receiver may release its own
// or another's connection during a pass (the signal keeps the pass sound).
#include "foundation/ttl/function.hpp"
#include "foundation/ttl/signal.hpp"

#include <memory>
#include <type_traits>

namespace notus {

template <class E>
struct event_source {
    using function_type = ttl::func::function1<void, E>;

    ttl::sig::signal1<void, E> signal;
    // Replaces the signal while `direct` is set. Nothing in the game sets it.
    function_type direct_handler;
    bool direct = false;

    shared_connection<> connect(function_type f) { return signal.connect(std::move(f)); }

    // Throws ttl::func::exception when `direct` is set with no handler.
    void emit(E e)
    {
        if (direct) {
            if (direct_handler.empty())
                throw ttl::func::exception();
            direct_handler(e);
            return;
        }
        signal.emit(e);
    }
};

namespace events {
// The generic model update: the model changed.
struct model_update {};
} // namespace events

// Models that bring their own update type declare it as `M::model_update`.
template <class M>
struct update_type_of {
    using type = events::model_update;
};
template <class M>
requires requires
{
    typename M::model_update;
}
struct update_type_of<M> {
    using type = typename M::model_update;
};

// The heap object behind a view's model: the update source, then the model.
template <class M>
struct model_controller {
    using model_type = M;
    using update_type = typename update_type_of<M>::type;

    event_source<update_type> updates;
    M model{};

    // Tells every view of this model that it changed.
    void raise(update_type u = update_type()) { updates.emit(u); }
};

} // namespace notus
