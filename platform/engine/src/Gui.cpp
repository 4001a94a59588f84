#include "platform/engine/Gui.h"

#include "platform/engine/Texture2D.h"

namespace engine {

namespace {
// Counts UTF-8 code points, so the length limit counts characters, not bytes.
std::size_t codePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char ch : s)
        n += (ch & 0xC0) != 0x80;
    return n;
}

// Cuts `s` after `limit` code points.
std::string firstCodePoints(std::string_view s, std::size_t limit) {
    std::size_t n = 0, i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == limit)
            break;
    }
    return std::string(s.substr(0, i));
}
} // namespace

void HeadlessGui::drawTexture(const Rect& rect, const Texture2D& texture) {
    calls_.push_back({Call::Kind::Texture, toPixels(rect), color, {}, Ref<const Texture2D>(texture)});
}

void HeadlessGui::label(const Rect& rect, std::string_view text, const GuiStyle&) {
    calls_.push_back({Call::Kind::Label, toPixels(rect), color, std::string(text), {}});
}

std::string HeadlessGui::textField(const Rect& rect, std::string_view text, int maxLength) {
    std::string out(text);
    out += pending_;
    pending_.clear();
    if (maxLength > 0 && codePoints(out) > std::size_t(maxLength))
        out = firstCodePoints(out, std::size_t(maxLength));
    calls_.push_back({Call::Kind::TextField, toPixels(rect), color, out, {}});
    return out;
}

Vec2 HeadlessGui::measure(std::string_view text, const GuiStyle& style) const {
    // A fixed-pitch estimate: half the font size per character, one line.
    return {float(codePoints(text)) * float(style.fontSize) * 0.5f, float(style.fontSize)};
}

} // namespace engine
