/*
 * Keeps waiting ids packed at the front of a fixed array in posting order; post appends, and take
 * removes and closes the gap.
 */
#include "fsm/Event.h"

#include "platform/engine/Log.h"

namespace fsm {

void EventLatch::post(Event e) {
    // Tested before the capacity, so posting an id again while it waits in a full latch gives no
    // warning.
    if (pending(e.id))
        return;
    if (count_ == kCapacity) {
        engine::log::warning("fsm: too many events waiting; one is dropped");
        return;
    }
    ids_[count_++] = e.id;
}

bool EventLatch::pending(std::int32_t id) const {
    for (int i = 0; i < count_; ++i)
        if (ids_[i] == id)
            return true;
    return false;
}

bool EventLatch::take(std::int32_t id) {
    for (int i = 0; i < count_; ++i)
        if (ids_[i] == id) {
            for (int j = i + 1; j < count_; ++j)
                ids_[j - 1] = ids_[j];
            --count_;
            return true;
        }
    return false;
}

} // namespace fsm
