// qzSetter.h — the compare-store step of property setters.
//
// A setter stores its value only when it differs (compared with ==, so floats compare exactly) and then
// raises the update bits its change needs. The result says whether the value changed, so a setter that
// does more on a change (marks a dirty flag, raises an event, raises bits only in some states) does that
// behind the result:
//
//     void qzSprite::color(Color value) { setIfChanged(color_, value, updateFlags_, qzUpdateFlags::Color); }
//     void qzClipping::width(float value) { if (setIfChanged(width_, value)) dirty = true; }
#pragma once

#include "platform/engine/Flags.h"

#include <utility>

namespace qz2D {

// Stores `value` in `field` when they differ; true when it changed.
template <class T, class U> constexpr bool setIfChanged(T& field, U&& value) {
    if (field == value)
        return false;
    field = std::forward<U>(value);
    return true;
}

// As above, and raises `bits` in `flags` on a change (nothing is raised when the value was the same).
template <class T, class U, engine::FlagEnum F>
constexpr bool setIfChanged(T& field, U&& value, F& flags, F bits) {
    if (!setIfChanged(field, std::forward<U>(value)))
        return false;
    using engine::operator|=; // whatever namespace the flag enum lives in
    flags |= bits;
    return true;
}

} // namespace qz2D
