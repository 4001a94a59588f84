// AllocationCounter.h — counts the heap allocations of a test or benchmark program.
//
// Link the target zel_alloc_counter: it replaces the global operator new/delete of the whole program with a
// counting pair over malloc/free. Not thread-aware beyond an atomic count: other threads' allocations count
// too.
#pragma once

namespace engine::testkit {

// Heap allocations made by this program so far.
long allocationCount();

// Allocations made while `fn` runs.
template <class Fn> long allocationsDuring(Fn&& fn) {
    const long before = allocationCount();
    fn();
    return allocationCount() - before;
}

} // namespace engine::testkit
