/*
 * Records the GUI calls of one pass and turns them into a draw list of quads and text. beginPass()
 * empties the record and collects input, the paint calls append operations in pixels, and finish()
 * builds list_ from them, at endPass() or when the draw data is read. Operations point by index
 * into lines_, and lines point by index into text_, so the three are cleared together. Typed text
 * waits in pending_ until the first text field of the pass takes it. Call order is drawing order.
 */
#include "platform/gl/GlGui.h"

#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"

#include <algorithm>
#include <cmath>

namespace gfx {

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kFieldPadding = 4; // pixels between the field's edge and its text
constexpr float kFieldBorder = 1;  // pixels
constexpr Color kFieldFill{0.08f, 0.08f, 0.1f, 0.85f};
constexpr Color kFieldEdge{0.6f, 0.6f, 0.65f, 1.0f};
constexpr float kCheckInset = 3; // GUI units between a toggle's box and its check
constexpr Rect kWholeTexture{0, 0, 1, 1};

// Component by component, so a white tint of full alpha leaves the style colour as it is.
Color operator*(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Control characters move nothing and have no glyph worth drawing.
bool printable(char32_t ch) {
    return ch >= 0x20;
}

// Calls fn(offset, line) for each line of `text` split at '\n'; empty text is one empty line.
template <class Fn> void forEachLine(std::u32string_view text, Fn&& fn) {
    // "a\nb" gives (0, "a") and (2, "b"); "a\n" gives (0, "a") and an empty line at offset 2.
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(U'\n', start);
        fn(start, text.substr(start, end == std::u32string_view::npos ? end : end - start));
        if (end == std::u32string_view::npos)
            return;
        start = end + 1;
    }
}

// Appends the code points of UTF-8 text; allocates only when `out` must grow.
void appendCodePoints(std::string_view bytes, std::u32string& out) {
    for (std::size_t i = 0; i < bytes.size();) {
        engine::utf8::Decoded d = engine::utf8::decode(bytes, i);
        out.push_back(d.codePoint);
        i += d.length;
    }
}

// Without a font a line has width 0, so layout still yields a line entry.
float lineWidth(const engine::Font* font, std::u32string_view line, int size, float stretch) {
    return font ? engine::textLineWidth(*font, line, size, stretch) : 0.0f;
}

} // namespace

// Holds an offset rather than a view, because text_ may move its storage when later calls append
// to it.
struct GlGui::Line {
    std::size_t first = 0;  // into text_
    std::size_t length = 0; // code points
    float width = 0;        // pixels
    Vec2 pen{0};            // where the line starts on its baseline, pixels from the top left
};

// One recorded call. Quads keep their texture by Ref, so a texture destroyed before the draw is skipped.
struct GlGui::Op {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    Rect rect;     // Quad: pixels
    Color32 color; // tint × style colour
    engine::Ref<const engine::Texture2D> texture;
    bool white = false; // Quad: plain white instead of a texture
    LineRange lines;    // Text
    int size = 0;       // Text: pixel size of the glyphs
    float stretch = 1;  // Text: horizontal over vertical GUI scale
    bool clipped = false;
    Rect clip; // pixels, when clipped
};

// The input may be null, which takeInput() checks. The font file is not opened until font() is
// first called.
GlGui::GlGui(const engine::Input* input, std::filesystem::path fontFile)
    : input_(input), fontFile_(std::move(fontFile)) {}

// Defined here, where Line and Op are complete types, as destroying the containers of them
// requires.
GlGui::~GlGui() = default;

// Loads on first use. fontFailed_ remembers a failure, so a missing file is tried and logged once
// instead of on each call. Callers must handle null.
engine::Font* GlGui::font() const {
    if (!font_ && !fontFailed_) {
        font_ = engine::Font::load(fontFile_, "GlGui");
        if (!font_) {
            fontFailed_ = true;
            engine::log::error("GlGui: no font at " + fontFile_.string() + "; text draws nothing");
        }
    }
    return font_.get();
}

// Follows the vertical scale: size 10 at scale.y 1.5 gives 15 pixels. A size of 0 or less means
// the default, and the result is at least 1 even at a tiny scale.
int GlGui::pixelSize(int fontSize) const {
    int size = fontSize > 0 ? fontSize : engine::Font::kDefaultSize;
    return std::max(1, int(std::lround(float(size) * scale.y)));
}

// Glyphs are sized by scale.y, so this factor brings their widths to scale.x: a scale of (3, 2)
// gives 1.5.
float GlGui::stretch() const {
    return scale.y != 0 ? scale.x / scale.y : 1.0f;
}

// Collects into wanted_, which is cleared first, so `text` must not be a view of wanted_ itself.
void GlGui::requestGlyphs(std::u32string_view text, int size) const {
    wanted_.clear();
    for (char32_t ch : text)
        if (printable(ch))
            wanted_.push_back(ch);
    if (engine::Font* f = font(); f && !wanted_.empty())
        f->requestCharactersInTexture(wanted_, size);
}

// Appends the text to text_ and one Line per line to lines_, and returns their index range. The
// pens are left at zero for the caller to set. With singleLine the range holds exactly one line,
// even for empty text, because the line breaks are removed first.
GlGui::LineRange GlGui::layoutLines(std::string_view text, int size, bool singleLine) {
    std::size_t start = text_.size();
    appendCodePoints(text, text_);
    if (singleLine)
        text_.erase(std::remove(text_.begin() + std::ptrdiff_t(start), text_.end(), U'\n'), text_.end());
    // This view is valid while text_ is not changed, which holds to the end of the method.
    std::u32string_view added = std::u32string_view(text_).substr(start);
    // Glyphs are requested before the widths below are measured.
    requestGlyphs(added, size);
    const engine::Font* f = font();
    float s = stretch();
    LineRange range{lines_.size(), 0};
    forEachLine(added, [&](std::size_t offset, std::u32string_view line) {
        lines_.push_back({start + offset, line.size(), lineWidth(f, line, size, s), Vec2(0)});
    });
    range.count = lines_.size() - range.first;
    return range;
}

std::u32string_view GlGui::lineText(const Line& line) const {
    return std::u32string_view(text_).substr(line.first, line.length);
}

void GlGui::paintTexture(const Rect& rect, const engine::Texture2D& texture) {
    Op op;
    op.rect = toPixels(rect);
    op.color = engine::toColor32(color);
    op.texture = &texture;
    ops_.push_back(std::move(op));
    finished_ = false;
}

// Places the whole block of lines by the style's alignment, then each line horizontally by its own
// width. Without a font, or with empty text, nothing is recorded.
void GlGui::paintLabel(const Rect& rect, std::string_view text, const engine::GuiStyle& style) {
    engine::Font* f = font();
    if (!f || text.empty())
        return;
    Op op;
    op.kind = Op::Kind::Text;
    op.size = pixelSize(style.fontSize);
    op.stretch = stretch();
    op.color = engine::toColor32(style.textColor * color);
    op.lines = layoutLines(text, op.size, false);

    Rect r = toPixels(rect);
    float lineHeight = f->lineHeight(op.size);
    float ascent = f->ascent(op.size);
    // Baseline steps between the lines plus the extent of one line; descent counts as negative
    // below the baseline. Three lines with line height 20, ascent 15 and descent -5 make 2 * 20 +
    // 15 + 5 = 60.
    float block = float(op.lines.count - 1) * lineHeight + ascent - f->descent(op.size);
    // Anchors run upper, middle, lower in rows of left, centre, right.
    int anchor = int(style.alignment);
    // Row and column become 0, 0.5 or 1 of the free space: anchor 5 is row 1, column 2, so the
    // block is centred vertically and set to the right.
    float alignY = float(anchor / 3) * 0.5f;
    float alignX = float(anchor % 3) * 0.5f;
    float top = r.y + (r.height - block) * alignY;
    for (std::size_t i = 0; i < op.lines.count; ++i) {
        Line& line = lines_[op.lines.first + i];
        // Whole pixels keep glyph edges sharp.
        line.pen = {std::round(r.x + (r.width - line.width) * alignX),
                    std::round(top + ascent + float(i) * lineHeight)};
    }
    ops_.push_back(std::move(op));
    finished_ = false;
}

// Returns the text after this pass's typing, which the caller must keep and pass in again next
// time. With "ab", a limit of 3 and pending backspace, x, y, z, the result is "axy": b goes, x and
// y fit, z is refused.
std::string GlGui::paintTextField(const Rect& rect, std::string_view text, int maxLength) {
    // Zero or a negative maxLength means no limit. The limit counts code points, not bytes, and
    // also cuts text that arrives too long.
    std::size_t limit = maxLength > 0 ? std::size_t(maxLength) : std::string::npos;
    std::string out(text.substr(0, engine::utf8::prefixBytes(text, limit)));
    // The first field painted in a pass takes the whole input, so one keystroke cannot land in two
    // fields.
    if (!fieldTaken_) {
        fieldTaken_ = true;
        std::size_t count = engine::utf8::count(out);
        for (std::size_t i = 0; i < pending_.size();) {
            if (pending_[i] == '\b') {
                if (!out.empty()) {
                    engine::utf8::popBack(out);
                    --count;
                }
                ++i;
                continue;
            }
            // Goes forward by a whole encoded character, so a refused one is skipped with all its
            // bytes.
            const std::size_t length = engine::utf8::decode(pending_, i).length;
            // A full field refuses what is typed, as a real one does.
            if (count < limit) {
                out.append(pending_, i, length);
                ++count;
            }
            i += length;
        }
        pending_.clear();
    }

    Rect r = toPixels(rect);
    addPanel(r, kFieldFill, kFieldEdge);

    engine::Font* f = font();
    // Typing has been applied by now, so the field still edits when there is no font to show it.
    if (!f)
        return out;
    const engine::GuiStyle& style = skin.textField;
    Op op;
    op.kind = Op::Kind::Text;
    op.size = pixelSize(style.fontSize);
    op.stretch = stretch();
    op.color = engine::toColor32(style.textColor * color);
    // Line breaks are dropped from the drawn copy alone; the returned string keeps them.
    op.lines = layoutLines(out, op.size, true);
    op.clipped = true;
    // Keeps scrolled text and the caret off the border.
    op.clip = {r.x + kFieldBorder, r.y + kFieldBorder, r.width - 2 * kFieldBorder,
               r.height - 2 * kFieldBorder};

    float ascent = f->ascent(op.size);
    float descent = f->descent(op.size);
    float caretWidth = std::max(1.0f, std::round(scale.x));
    float left = r.x + kFieldPadding;
    float right = r.xMax() - kFieldPadding - caretWidth;
    // The reference holds because nothing below adds to lines_.
    Line& line = lines_[op.lines.first];
    float width = line.width;
    // Scrolls left so that the end of the text, where the caret is, stays in the box.
    float penX = std::round(std::min(left, right - width));
    float baseline = std::round(r.y + (r.height - (ascent - descent)) * 0.5f + ascent);
    line.pen = {penX, baseline};
    // Copied out before op is moved into the list, since the caret needs both. The panel calls
    // above have already cleared finished_ for this field.
    Color32 textColor = op.color;
    Rect clip = op.clip;
    ops_.push_back(std::move(op));

    Op caret;
    caret.rect = {penX + width, baseline - ascent, caretWidth, ascent - descent};
    caret.color = textColor;
    caret.white = true;
    caret.clipped = true;
    caret.clip = clip;
    ops_.push_back(std::move(caret));
    return out;
}

// Takes pixels, not GUI units, and applies the current tint, so callers pass the untinted colour.
void GlGui::addWhite(const Rect& pixels, const Color& c) {
    Op op;
    op.rect = pixels;
    op.color = engine::toColor32(c * color);
    op.white = true;
    ops_.push_back(std::move(op));
    finished_ = false;
}

// The fill is recorded before the four edges, so they draw over it. The border is one pixel thick
// at any GUI scale.
void GlGui::addPanel(const Rect& r, const Color& fill, const Color& edge) {
    addWhite(r, fill);
    addWhite({r.x, r.y, r.width, kFieldBorder}, edge);
    addWhite({r.x, r.yMax() - kFieldBorder, r.width, kFieldBorder}, edge);
    addWhite({r.x, r.y, kFieldBorder, r.height}, edge);
    addWhite({r.xMax() - kFieldBorder, r.y, kFieldBorder, r.height}, edge);
}

void GlGui::paintBox(const Rect& rect, std::string_view title, const engine::GuiStyle& titleStyle) {
    addPanel(toPixels(rect), kFieldFill, kFieldEdge);
    if (title.empty())
        return;
    // Where the automatic layout leaves room for it: inside the padding, one text line high.
    const float pad = kAreaPadding;
    // measure() answers in GUI units, as this rectangle needs. The rectangle is as high as the
    // text, so the vertical part of the alignment has next to no effect.
    paintLabel({rect.x + pad, rect.y + pad, rect.width - 2 * pad, measure(title, titleStyle).y}, title,
               titleStyle);
}

void GlGui::paintToggle(const Rect& rect, bool on, std::string_view text, const engine::GuiStyle& style) {
    // A low rectangle shrinks the box, which stays square in GUI units and centred vertically.
    float side = std::min(kToggleBox, rect.height);
    Rect box = toPixels({rect.x, rect.y + (rect.height - side) * 0.5f, side, side});
    addPanel(box, kFieldFill, kFieldEdge);
    if (on) {
        // At scale 2 the inset is 6 pixels. At scale 0.5 it would be 1.5 and is raised to 2, which
        // keeps a pixel of fill between border and check.
        float inset = std::max(kCheckInset * std::min(scale.x, scale.y), kFieldBorder + 1);
        addWhite({box.x + inset, box.y + inset, box.width - 2 * inset, box.height - 2 * inset},
                 style.textColor);
    }
    float textX = side + kToggleGap;
    paintLabel({rect.x + textX, rect.y, rect.width - textX, rect.height}, text, style);
}

// Measures at pixel size and divides by the scale, so the result is in GUI units and matches the
// rounded glyph size that painting uses. Empty text is one line high and 0 wide.
engine::Vec2 GlGui::measure(std::string_view text, const engine::GuiStyle& style) const {
    engine::Font* f = font();
    if (!f)
        return {0, 0};
    int size = pixelSize(style.fontSize);
    scratch_.clear();
    appendCodePoints(text, scratch_);
    requestGlyphs(scratch_, size);
    float s = stretch();
    float width = 0;
    std::size_t lines = 0;
    forEachLine(scratch_, [&](std::size_t, std::u32string_view line) {
        width = std::max(width, lineWidth(f, line, size, s));
        ++lines;
    });
    float height = float(lines - 1) * f->lineHeight(size) + f->ascent(size) - f->descent(size);
    return {scale.x != 0 ? width / scale.x : 0.0f, scale.y != 0 ? height / scale.y : 0.0f};
}

// pending_ is not cleared here, so text given through type() or setTyped() before the pass still
// reaches its first field.
void GlGui::beginPass() {
    ops_.clear();
    text_.clear();
    lines_.clear();
    finished_ = false;
    fieldTaken_ = false;
    takeInput();
}

void GlGui::endPass() {
    // Input that no field took is dropped rather than carried into the next pass.
    pending_.clear();
    finish();
}

void GlGui::takeInput() {
    if (!input_)
        return;
    // The backspace goes in before the typed text, so it deletes old text and not what was typed
    // with it.
    if (input_->keyDown(engine::Key::Backspace))
        pending_ += '\b';
    pending_ += input_->typedText();
}

void GlGui::type(std::string_view utf8) {
    pending_ += utf8;
}

// Adds to what is already pending; the backspaces come first, and a negative number counts as
// none.
void GlGui::setTyped(std::string utf8, int backspaces) {
    pending_.append(std::size_t(std::max(backspaces, 0)), '\b');
    pending_ += utf8;
}

std::span<const GuiVertex> GlGui::vertices() {
    return drawList().vertices();
}

std::span<const std::uint32_t> GlGui::indices() {
    return drawList().indices();
}

std::span<const GuiDrawCommand> GlGui::commands() {
    return drawList().commands();
}

const engine::DrawList2D& GlGui::drawList() {
    finish();
    return list_;
}

// Does nothing until a recording call or beginPass() clears finished_, so repeated reads of the
// draw data cost one build.
void GlGui::finish() {
    if (finished_)
        return;
    finished_ = true;
    list_.clear();
    // Every glyph first, then the quads: a rebuild caused by a later text cannot leave stale UVs in an
    // earlier one.
    for (const Op& op : ops_)
        if (op.kind == Op::Kind::Text)
            for (std::size_t i = 0; i < op.lines.count; ++i)
                requestGlyphs(lineText(lines_[op.lines.first + i]), op.size);
    for (const Op& op : ops_) {
        if (op.kind == Op::Kind::Text) {
            addText(op);
        } else if (op.white || op.texture) {
            list_.addQuad(op.rect, kWholeTexture, op.color, op.white ? nullptr : op.texture.get(),
                          op.clipped ? &op.clip : nullptr);
        }
    }
}

void GlGui::addText(const Op& op) {
    // Text operations are recorded only once the font has loaded, so no load is attempted here.
    const engine::Font* f = font_.get();
    if (!f)
        return;
    for (std::size_t i = 0; i < op.lines.count; ++i) {
        const Line& line = lines_[op.lines.first + i];
        list_.addTextLine(*f, lineText(line), op.size, line.pen, op.stretch, op.color,
                          op.clipped ? &op.clip : nullptr);
    }
}

} // namespace gfx
