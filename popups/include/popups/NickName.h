// NickName.h — what a nickname may hold: ASCII letters and digits, at most ten typed characters.
#pragma once

#include <string>
#include <string_view>

namespace popups {

inline constexpr int kNickMaxLength = 10; // characters the input field takes
inline constexpr const char* kDefaultNick = "NoName";

// `text` without every character that is not an ASCII letter or digit ("Ab c-1" gives "Abc1").
std::string filterNick(std::string_view text);
// The same in place, allocating nothing (the nickname popup runs it every frame).
void stripNick(std::string& text);
// Only ASCII letters and digits (the empty text too).
bool isNickAllowed(std::string_view text);

} // namespace popups
