// Values.h — the checks every request value passes before the server uses it.
//
// Integers are plain decimal 32-bit text: an optional "-" and digits, nothing around them. Names keep only
// ASCII letters and digits, at most kMaxNameChars. Other texts are cut to kMaxTextBytes at a character
// boundary, so that ten rows of them always fit one reply line (see Reply.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

inline constexpr std::size_t kMaxNameChars = 10; // "NAME" after filtering
inline constexpr std::size_t kMaxTextBytes = 64; // "NATION", "CMT", "GID": UTF-8 bytes kept

// The value of decimal 32-bit text; none for anything else (empty, "+1", " 1", "1.0", out of range).
std::optional<std::int32_t> parseDecimal32(std::string_view text);

// The ASCII letters and digits of `name`, in order, the first kMaxNameChars of them.
std::string keepNameChars(std::string_view name);

// The metres of a record text as the game writes it ("35.20m": digits, optionally "." and digits, then
// "m"); none for any other text.
std::optional<double> recordMetres(std::string_view cmt);

// `text` cut to at most `maxBytes` bytes without splitting a UTF-8 sequence (the text is well-formed).
std::string cutText(std::string_view text, std::size_t maxBytes = kMaxTextBytes);

} // namespace server
