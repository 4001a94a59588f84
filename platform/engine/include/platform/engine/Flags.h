// Flags.h — bit operators for flag enums. An enum opts in by specialising EnableFlags:
//   template <> struct EnableFlags<MeshArrays> : std::true_type {};
#pragma once

#include <type_traits>

namespace engine {

template <class E> struct EnableFlags : std::false_type {};

template <class E>
concept FlagEnum = std::is_enum_v<E> && EnableFlags<E>::value;

template <FlagEnum E> constexpr E operator|(E a, E b) {
    using U = std::underlying_type_t<E>;
    return E(U(a) | U(b));
}
template <FlagEnum E> constexpr E operator&(E a, E b) {
    using U = std::underlying_type_t<E>;
    return E(U(a) & U(b));
}
template <FlagEnum E> constexpr E& operator|=(E& a, E b) {
    return a = a | b;
}
template <FlagEnum E> constexpr E& operator&=(E& a, E b) {
    return a = a & b;
}
// True when any bit is set.
template <FlagEnum E> constexpr bool any(E a) {
    return std::underlying_type_t<E>(a) != 0;
}

} // namespace engine
