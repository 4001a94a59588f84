// ShowText.h — puts a short text of plain ASCII (a formatted number) on a text sprite through a string the
// caller keeps, so a label that changes every second allocates nothing once the string has grown.
#pragma once

#include <string>
#include <string_view>

namespace sprites {
class TextSprite;
}

namespace runner {
// `ascii` widened into `scratch`, then shown by `text`. Bytes above 127 are not expected (numbers, units).
void showText(sprites::TextSprite& text, std::string_view ascii, std::u16string& scratch);
} // namespace runner
