#include "platform/engine/Gui.h"

#include "platform/engine/Texture2D.h"
#include "platform/engine/Utf8.h"

namespace engine {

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
    // The limit counts characters, not bytes.
    if (maxLength > 0)
        out.resize(utf8::prefixBytes(out, std::size_t(maxLength)));
    calls_.push_back({Call::Kind::TextField, toPixels(rect), color, out, {}});
    return out;
}

Vec2 HeadlessGui::measure(std::string_view text, const GuiStyle& style) const {
    // A fixed-pitch estimate: half the font size per character, one line.
    return {float(utf8::count(text)) * float(style.fontSize) * 0.5f, float(style.fontSize)};
}

} // namespace engine
