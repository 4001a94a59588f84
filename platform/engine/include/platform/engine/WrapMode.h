// WrapMode.h — what a curve or clip does before its first key and after its last.
//
// The numbers are stored in authored data, so they never change. Once and Clamp are the same mode.
#pragma once

namespace engine {

enum class WrapMode {
    Default = 0,      // as Clamp for curves
    Once = 1,         // hold the end value
    Clamp = 1,        // hold the end value
    Loop = 2,         // start again from the first key
    PingPong = 4,     // run back and forth between the ends
    ClampForever = 8, // hold the end value
};

} // namespace engine
