/*
 * Throws for a record whose kind lies outside 0..count-1, both ends checked.
 */
#include "gui/strategy_dispatch.hpp"

namespace notus::details {

void check_kind(const impl::event& record)
{
    if (record.kind() < 0 || record.kind() >= impl::kind::count)
        throw ttl::meta::exception();
}

} // namespace notus::details
