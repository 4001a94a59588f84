// Font.h — a dynamic font: FreeType renders the glyphs that text asks for into one texture owned by the
// font; when that texture is full the font grows and repacks it and tells its "texture rebuilt" handlers,
// whose text must then fetch its character info again.
//
// Styles: a style first comes from a sibling face of the same family — another face of the same font
// collection, or a file next to the loaded one named by the usual convention (DejaVuSans.ttf →
// DejaVuSans-Bold.ttf, -Oblique/-Italic, -BoldOblique/-BoldItalic). What no sibling provides is
// synthesized from the nearest face: bold by thickening the outline, italic by shearing it.
//
// One glyph per code point, no shaping. 16-bit text is read as UTF-16 (Utf8.h): a surrogate pair is one
// code point and one glyph, a lone surrogate U+FFFD. A code point the face lacks gets the face's "missing
// glyph" box.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// Where a glyph sits in the font texture and where it goes relative to the pen.
struct CharacterInfo {
    char32_t index = 0; // the code point
    Rect uv;            // in texture fractions, origin at the bottom left of the texture, v up
    Rect vert;         // pixels from the pen on the baseline: x = left bearing, y = the top (up is positive),
                       // width positive, height negative because the box extends down from the top
    float advance = 0; // pixels the pen moves right after the glyph
    int size = 0;
    FontStyle style = FontStyle::Normal;
    bool flipped = false; // the glyph is stored turned in the texture; this font never does that
};

// Which face renders a style, and what is synthesized on top of it.
struct FontStyleSource {
    std::filesystem::path file;
    int faceIndex = 0;
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

class Font : public EngineObject {
public:
    using HandlerId = std::uint64_t;
    using TextureRebuiltHandler = std::function<void(Font&)>;

    static constexpr HandlerId kNoHandler = 0;
    static constexpr int kDefaultSize = 16;             // pixels, used for a requested size of 0 or less
    static constexpr int kInitialTextureSize = 256;     // the texture starts square at this size
    static constexpr int kDefaultMaxTextureSize = 2048; // room for thousands of glyphs at text sizes

    // A TrueType/OpenType file through FreeType; faceIndex picks a face of a collection. The name
    // defaults to the face's family name. On failure: an error line and nullptr.
    static std::unique_ptr<Font> load(const std::filesystem::path& file, std::string name = {},
                                      int faceIndex = 0);
    ~Font() override;

    // Renders every character of `chars` that is not in the texture yet at this size and style, then
    // marks the texture for upload. When they do not fit, the texture grows (up to maxTextureSize) and is
    // repacked with these characters first and the ones requested before after them; if even the largest
    // texture cannot hold all of them, the least recently requested go first. Then the handlers run.
    void requestCharactersInTexture(std::u16string_view chars, int size, FontStyle style = FontStyle::Normal);
    void requestCharactersInTexture(std::u32string_view chars, int size, FontStyle style = FontStyle::Normal);
    // Found only when requested before at this size and style and still in the current texture.
    bool getCharacterInfo(char32_t ch, CharacterInfo& info, int size,
                          FontStyle style = FontStyle::Normal) const;
    // Whether the face has its own glyph for the code point (else it shows the missing-glyph box).
    bool hasCharacter(char32_t ch, FontStyle style = FontStyle::Normal) const;

    // Vertical metrics in pixels at a size: baseline-to-baseline distance, the part above the baseline
    // (positive) and the part below it (negative).
    float lineHeight(int size, FontStyle style = FontStyle::Normal) const;
    float ascent(int size, FontStyle style = FontStyle::Normal) const;
    float descent(int size, FontStyle style = FontStyle::Normal) const;
    // The face's own pair adjustment in pixels (usually negative or zero); 0 when the face has no kerning.
    float kerning(char32_t left, char32_t right, int size, FontStyle style = FontStyle::Normal) const;

    // The same object for the font's whole life: rebuilds resize it, so refs to it stay valid.
    Texture2D& texture() { return *texture_; }
    const Texture2D& texture() const { return *texture_; }
    std::uint64_t textureVersion() const { return texture_->version(); }
    // How many times the texture was repacked.
    int rebuildCount() const { return rebuildCount_; }
    int maxTextureSize() const { return maxTextureSize_; }
    // Caps later growth (a device's GL limit); the texture never shrinks below its current size.
    void setMaxTextureSize(int size);

    // Handlers run synchronously in the order added, after the texture is consistent again. A handler may
    // add or remove handlers while it runs: removed ones are not called any more, added ones are called
    // from the next rebuild on. A rebuild caused from inside a handler is announced to every handler after
    // the current round, not nested in it. An empty function is not added (kNoHandler); removing an
    // unknown id does nothing.
    HandlerId addTextureRebuiltHandler(TextureRebuiltHandler handler);
    void removeTextureRebuiltHandler(HandlerId id);
    std::size_t textureRebuiltHandlerCount() const;

    const std::filesystem::path& file() const;
    const std::string& familyName() const;
    FontStyleSource styleSource(FontStyle style) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl, std::string name);

    template <class Text> void request(Text chars, int size, FontStyle style);
    void rebuild(std::uint64_t stamp, int size);
    void notifyRebuilt();

    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Texture2D> texture_;
    int maxTextureSize_ = kDefaultMaxTextureSize;
    int rebuildCount_ = 0;
};

} // namespace engine
