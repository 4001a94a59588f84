// GlGui.h — the engine's immediate-mode GUI for the OpenGL renderer. It records; it never calls GL.
//
// During the world's GUI pass (World::setGui(&gui)) every call adds to a draw list: vertices in pixels with
// (0, 0) at the top left and y down, an index list and draw commands that change only when the texture
// does. beginPass clears the list; endPass lays the text out and finishes it. Renderer::renderGui turns the
// list into draw calls, so the frame is:
//
//     world.setRenderHook([&](World& w) { renderer.render(w, size); }); // once
//     world.step(dt);               // cameras drawn in the hook, then the GUI pass records here
//     renderer.renderGui(gui, size); // after step: the GUI over the world
//     swap buffers
//
// Text uses one dynamic engine::Font, loaded on first use from fontFile; if it cannot be loaded, an error is
// logged once and text draws nothing (measure gives zero widths). Glyphs are requested while recording and
// quads are built at endPass, so a font texture rebuilt in the middle of the pass leaves no stale quad.
//
// Text fields: typed text goes to the first textField of the pass. Feed it with type() / setTyped() from
// the desktop's events, or give the GUI the world's Input and it takes Input::typedText() and a Backspace
// key-down each pass. Edits not taken by a field are dropped at the end of the pass that saw them.
//
// Areas and boxes draw as dark panels with a light edge; toggles as such a box with a filled check.
//
// Lengths are counted in code points; maxLength ≤ 0 means no limit, as in engine::HeadlessGui.
#pragma once

#include "platform/engine/DrawList2D.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Font.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Input.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The draw list's vertex and command (see DrawList2D.h): positions in pixels from the top left.
using GuiVertex = engine::Vertex2D;
using GuiDrawCommand = engine::DrawCommand2D;

class GlGui : public engine::Gui {
public:
    // `input`, when given, must outlive the GUI; see the banner for what is read from it.
    explicit GlGui(const engine::Input* input = nullptr, std::filesystem::path fontFile = kDefaultFontFile);
    ~GlGui() override;
    GlGui(const GlGui&) = delete;
    GlGui& operator=(const GlGui&) = delete;

    // Width of the widest line and height of all lines, in GUI units; lines split at '\n'.
    engine::Vec2 measure(std::string_view text, const engine::GuiStyle& style) const override;
    void beginPass() override;
    void endPass() override;

    // Typing for the next text field, in order: '\b' in the text deletes the character before the caret.
    void type(std::string_view utf8);
    // The same as `backspaces` deletions followed by typing `utf8`.
    void setTyped(std::string utf8, int backspaces);

    // The finished draw list of the last pass (finished now if endPass has not run).
    std::span<const GuiVertex> vertices();
    std::span<const std::uint32_t> indices();
    std::span<const GuiDrawCommand> commands();
    const engine::DrawList2D& drawList();

    // The text font, loaded on first use; none when it cannot be loaded.
    engine::Font* font() const;

protected:
    // The texture must stay alive until the frame is drawn; a destroyed one is skipped then.
    void paintTexture(const engine::Rect& rect, const engine::Texture2D& texture) override;
    void paintLabel(const engine::Rect& rect, std::string_view text, const engine::GuiStyle& style) override;
    // A dark panel with a light edge; the title at its top by the style's anchor's column.
    void paintBox(const engine::Rect& rect, std::string_view title,
                  const engine::GuiStyle& titleStyle) override;
    // A check box (kToggleBox, centred on the rect's height) filled when on, the text after it.
    void paintToggle(const engine::Rect& rect, bool on, std::string_view text,
                     const engine::GuiStyle& style) override;
    // Draws a box, the text in skin.textField and a caret after it; the text scrolls left to keep the
    // caret inside the box.
    std::string paintTextField(const engine::Rect& rect, std::string_view text, int maxLength) override;

private:
    struct Op;
    struct Line;
    struct LineRange {
        std::size_t first = 0; // into lines_
        std::size_t count = 0;
    };

    // A filled rectangle with a one-pixel edge, in pixels.
    void addPanel(const engine::Rect& pixels, const engine::Color& fill, const engine::Color& edge);
    void addWhite(const engine::Rect& pixels, const engine::Color& color);
    int pixelSize(int fontSize) const;
    float stretch() const; // horizontal over vertical GUI scale
    void requestGlyphs(std::u32string_view text, int size) const;
    // Adds the text's lines to text_ and lines_ with their widths; a single line drops line breaks.
    LineRange layoutLines(std::string_view utf8, int size, bool singleLine);
    std::u32string_view lineText(const Line& line) const;
    void finish();
    void addText(const Op& op);
    void takeInput();

    // Every buffer below is cleared, not freed, between passes: a steady GUI allocates nothing.
    std::vector<Op> ops_; // what the pass asked for, in order; turned into the draw list at finish
    std::u32string text_; // the pass's text as code points, line after line; lines_ point into it
    std::vector<Line> lines_;
    mutable std::u32string scratch_; // measure's text
    mutable std::u32string wanted_;  // the printable code points of one glyph request
    bool finished_ = true;
    engine::DrawList2D list_;

    const engine::Input* input_;
    std::string pending_; // edits for the next text field; '\b' deletes
    bool fieldTaken_ = false;

    std::filesystem::path fontFile_;
    mutable std::unique_ptr<engine::Font> font_;
    mutable bool fontFailed_ = false;
};

} // namespace gfx
