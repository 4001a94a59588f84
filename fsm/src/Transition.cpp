/*
 * Adds up frame time from each start until the duration is reached; a duration of 0 ticks with 1
 * and finishes.
 */
#include "fsm/Transition.h"

#include "Clock.h"

namespace fsm {

Machine* Transition::machine() const {
    return source ? source->machine() : nullptr;
}

TimerTransition::TimerTransition() {
    onStart.add([this] { timer = 0; });
    onTransition = [this] {
        timer += detail::frameTime();
        if (onTick.size() > 0)
            onTick(duration > 0 ? timer / duration : 1.0f);
        return timer >= duration;
    };
}

} // namespace fsm
