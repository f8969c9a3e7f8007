#pragma once
// The event template shared by displays and views: a payload and the object
// that raised it. A display event carries the record being delivered by
// reference; a view event carries a two-case variant (0: the display event,
// 1: a model update) by reference. Both live only for one raise.
namespace notus {

template <class P, class S>
struct event {
    P payload;
    S* sender = nullptr;
};

} // namespace notus
