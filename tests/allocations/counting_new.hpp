#pragma once
// Counts the heap allocations the process makes through operator new, for
// the suites linked with counting_new.cpp alone: its operators replace the
// standard ones in the whole program. How many allocations a step makes is
// the same on any machine and in any build, so a step that does its work
// twice shows in the count where its CPU time would drown in the machine's
// load.
#include <cstdint>

namespace allocation_count {

// The allocations made through any form of operator new since the process
// began, in every thread.
std::uint64_t so_far();

// The allocations made while f ran.
template <class F>
std::uint64_t of(F&& f)
{
    const std::uint64_t before = so_far();
    f();
    return so_far() - before;
}

} // namespace allocation_count
