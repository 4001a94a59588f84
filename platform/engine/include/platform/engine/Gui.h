// Gui.h — the immediate-mode GUI pass as an interface.
//
// The world runs exactly one GUI pass per frame, after drawing: every enabled, started component gets
// OnGui(Gui&). So anything that advances "per GUI pass" by the frame time advances once per frame.
// Coordinates are GUI units: pixels with (0, 0) at the top left and y down, multiplied by the GUI matrix.
// The desktop draws with OpenGL; HeadlessGui records the calls so tests can read them.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture2D;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct GuiStyle {
    Color textColor = Color::white();
    int fontSize = 14; // pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct GuiSkin {
    GuiStyle label;
    GuiStyle window;
    GuiStyle textField;
};

class Gui {
public:
    virtual ~Gui() = default;

    // The tint multiplies every following draw until changed.
    Color color = Color::white();
    // Scales GUI units to pixels (x, y); the default maps one unit to one pixel.
    Vec2 scale{1, 1};
    GuiSkin skin;

    virtual void drawTexture(const Rect& rect, const Texture2D& texture) = 0;
    virtual void label(const Rect& rect, std::string_view text, const GuiStyle& style) = 0;
    void label(const Rect& rect, std::string_view text) { label(rect, text, skin.label); }
    // A one-line field: returns the text after this frame's typing, at most maxLength characters.
    virtual std::string textField(const Rect& rect, std::string_view text, int maxLength) = 0;
    // Size of `text` in `style`, in GUI units.
    virtual Vec2 measure(std::string_view text, const GuiStyle& style) const = 0;

    // Called by the world around the pass.
    virtual void beginPass() {}
    virtual void endPass() {}
};

// A GUI that draws nothing and records what was asked of it in the current pass.
class HeadlessGui : public Gui {
public:
    struct Call {
        enum class Kind { Texture, Label, TextField } kind;
        Rect rect;  // in pixels (GUI units times scale)
        Color tint; // the colour in effect
        std::string text;
        Ref<const Texture2D> texture;
    };

    void drawTexture(const Rect& rect, const Texture2D& texture) override;
    void label(const Rect& rect, std::string_view text, const GuiStyle& style) override;
    using Gui::label;
    std::string textField(const Rect& rect, std::string_view text, int maxLength) override;
    Vec2 measure(std::string_view text, const GuiStyle& style) const override;
    void beginPass() override { calls_.clear(); }

    // Text that the next textField call appends (as if typed), then forgets.
    void type(std::string_view utf8) { pending_ += utf8; }
    const std::vector<Call>& calls() const { return calls_; }

private:
    Rect toPixels(const Rect& r) const {
        return {r.x * scale.x, r.y * scale.y, r.width * scale.x, r.height * scale.y};
    }
    std::vector<Call> calls_;
    std::string pending_;
};

} // namespace engine
