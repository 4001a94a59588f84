// ShowText.cpp — short ASCII labels without allocation.
#include "runner/ShowText.h"

#include "platform/sprites/TextSprite.h"

namespace runner {

void showText(sprites::TextSprite& text, std::string_view ascii, std::u16string& scratch) {
    // Element by element: assigning a range of another character type would build a temporary string.
    scratch.resize(ascii.size());
    for (std::size_t i = 0; i < ascii.size(); ++i)
        scratch[i] = char16_t(static_cast<unsigned char>(ascii[i]));
    text.text(std::u16string_view(scratch));
}

} // namespace runner
