// NumberFormat.h — decimal 32-bit integers read from message text, and the error a bad one raises.
//
// A received message whose integer value is not a number stops being handled at that point: the getter
// throws NumberFormatError, the caller's handling unwinds, and whoever runs the handler logs it (engine
// hooks and the client's events log what escapes them). Code that must go on after a bad number (a
// routine, which would end) catches NumberFormatError itself.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace net {

class NumberFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Optional surrounding ASCII white space, an optional "+" or "-", then one or more digits, within the
// 32-bit range. None for anything else.
std::optional<std::int32_t> tryParseInt32(std::string_view text);
// As tryParseInt32; throws NumberFormatError naming the text when it is not such a number.
std::int32_t parseInt32(std::string_view text);

} // namespace net
