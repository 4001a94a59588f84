// Gui.h — the immediate-mode GUI pass as an interface.
//
// Once per frame, after drawing, the world runs the GUI pass over every enabled, started component. A
// component whose useGuiLayout is on (the default) gets OnGui twice: first with eventType() Layout, in
// which layout calls only measure and nothing draws or takes the pointer, then with Repaint, in which
// everything draws and controls take the pointer. With useGuiLayout off it gets the Repaint call only.
// So state that advances by the frame time belongs to the Repaint call (or to Update): it runs once per
// frame either way.
//
// Every OnGui call starts from the defaults: white tint, scale (1, 1) and the default skin. What one
// component sets reaches neither the next component nor its own next call.
//
// Coordinates are GUI units: pixels with (0, 0) at the top left and y down, multiplied by the GUI matrix
// (`scale`).
//
// Automatic layout, in GUI units:
//   gui.beginArea(rect, "Title"); // a box at rect with its title on top; items flow down inside it
//   gui.label("Hello");           // a row as high as its text, as wide as the area
//   gui.beginHorizontal();        // a row whose items go side by side
//   gui.space(5);                 // fixed space along the group's direction
//   on = gui.toggle(on, "Show");  // a check box and its text; returns the new value
//   gui.flexibleSpace();          // an equal share of what the group has left over
//   gui.endHorizontal();
//   gui.endArea();
// Items sit kAreaPadding inside an area (below its title, when it has one) and kSpacing apart; an
// explicit space takes the place of that spacing. A row is as high as its tallest item. Outside any area,
// items flow down from the top left of the screen. Flexible space is sized by the Layout pass; without it
// (useGuiLayout off) it has no size. Groups left open at the end of an OnGui are closed and logged.
//
// Controls: a toggle flips when the primary pointer goes down on it and comes up on it again, in one frame
// or several. A control is known by its place in its component's OnGui (the n-th control), which is how a
// press is followed across frames. The world gives the pointer (setFrame) before each pass.
//
// The desktop draws with OpenGL; HeadlessGui records the calls so tests can read them.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <span>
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

enum class GuiEventType {
    Layout,  // measuring only: nothing draws, controls return their value unchanged
    Repaint, // drawing and pointer handling
};

struct GuiStyle {
    Color textColor = Color::white();
    int fontSize = 14; // pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct GuiSkin {
    GuiStyle label;
    GuiStyle window{Color::white(), 14, TextAnchor::UpperCenter}; // area and box titles
    GuiStyle textField;
    GuiStyle toggle{Color::white(), 14, TextAnchor::MiddleLeft};
};

// What the GUI needs to know of the frame, in GUI pixels (origin top left, y down).
struct GuiFrame {
    Vec2 screenSize{0};
    Vec2 pointer{-1, -1};
    bool pointerDown = false; // the primary pointer went down this frame
    bool pointerUp = false;   // and came up this frame
};

class Gui {
public:
    static constexpr float kAreaPadding = 6; // GUI units between an area's edge and its items
    static constexpr float kSpacing = 2;     // between neighbouring items of a group
    static constexpr float kToggleBox = 14;  // side of a toggle's check box
    static constexpr float kToggleGap = 4;   // between the check box and the toggle's text

    virtual ~Gui() = default;

    // The tint multiplies every following draw until changed.
    Color color = Color::white();
    // Scales GUI units to pixels (x, y); the default maps one unit to one pixel.
    Vec2 scale{1, 1};
    GuiSkin skin;

    GuiEventType eventType() const { return event_; }

    // ---- at given rectangles; nothing draws in the Layout pass
    void drawTexture(const Rect& rect, const Texture2D& texture);
    void label(const Rect& rect, std::string_view text, const GuiStyle& style);
    void label(const Rect& rect, std::string_view text) { label(rect, text, skin.label); }
    // A panel; a non-empty title is drawn in skin.window at its top.
    void box(const Rect& rect, std::string_view title = {});
    // A check box at the left of rect with the text after it, in skin.toggle; returns the new value.
    bool toggle(const Rect& rect, bool value, std::string_view text);
    // A one-line field: returns the text after this frame's typing, at most maxLength characters. The
    // Layout pass returns the text as given and takes no typing.
    std::string textField(const Rect& rect, std::string_view text, int maxLength);
    // Size of `text` in `style`, in GUI units.
    virtual Vec2 measure(std::string_view text, const GuiStyle& style) const = 0;

    // ---- automatic layout (see the banner)
    void beginArea(const Rect& rect, std::string_view title = {});
    void endArea();
    void beginHorizontal();
    void endHorizontal();
    void space(float units);
    void flexibleSpace();
    void label(std::string_view text) { label(text, skin.label); }
    void label(std::string_view text, const GuiStyle& style);
    bool toggle(bool value, std::string_view text);

    // ---- called by the world around the pass and around each OnGui call
    void setFrame(const GuiFrame& frame);
    const GuiFrame& frame() const { return frame_; }
    // `owner` tells components apart (their instance id). Resets tint, scale and skin.
    void beginComponent(std::uint64_t owner, GuiEventType event);
    void endComponent();
    virtual void beginPass() {}
    virtual void endPass() {}

    // Whether an interactive control (a toggle or a text field) drawn in the last finished pass covers the
    // point, in GUI pixels (origin top left, y down). The world gives a press there to the GUI first
    // (the press rule in World.h).
    bool wantsPointer(Vec2 point) const;

protected:
    Rect toPixels(const Rect& r) const {
        return {r.x * scale.x, r.y * scale.y, r.width * scale.x, r.height * scale.y};
    }

    // What each backend draws, in GUI units; called in the Repaint pass only.
    virtual void paintTexture(const Rect& rect, const Texture2D& texture) = 0;
    virtual void paintLabel(const Rect& rect, std::string_view text, const GuiStyle& style) = 0;
    virtual void paintBox(const Rect& rect, std::string_view title, const GuiStyle& titleStyle) = 0;
    virtual void paintToggle(const Rect& rect, bool on, std::string_view text, const GuiStyle& style) = 0;
    virtual std::string paintTextField(const Rect& rect, std::string_view text, int maxLength) = 0;

private:
    enum class GroupKind { Root, Area, Horizontal };
    struct Group {
        GroupKind kind;
        Rect rect;           // what the group may fill, GUI units
        float cursor = 0;    // along the group's direction, from the rect's start
        float cross = 0;     // the largest item across that direction
        bool spaced = false; // the next item keeps kSpacing from the last one
        int flexible = 0;    // flexible spaces seen
        float flex = 0;      // size of each, from the Layout pass
        std::size_t record = 0;
    };
    // Per group of the last Layout pass, in the order opened.
    struct Measured {
        float flexSize = 0;
    };

    Group& current();
    void openGroup(GroupKind kind, const Rect& rect);
    void closeGroup();
    bool closeExpected(GroupKind kind, const char* call);
    // The next item's rectangle in the current group, for an item of `size`.
    Rect place(Vec2 size);
    Rect nextSlot(const Group& g, Vec2 size) const;
    void advance(float units);

    GuiFrame frame_;
    GuiEventType event_ = GuiEventType::Repaint;
    std::uint64_t owner_ = 0;
    int controls_ = 0; // controls met in the current OnGui call

    bool hot_ = false; // a control holds the pointer's press
    std::uint64_t hotOwner_ = 0;
    int hotControl_ = 0;

    std::vector<Group> groups_;
    std::vector<Measured> measured_;
    std::uint64_t measuredOwner_ = 0; // whose Layout pass measured_ holds; 0 for none
    std::size_t nextMeasured_ = 0;

    friend class World;
    // Records an interactive control drawn in the Repaint pass, in GUI pixels.
    void addPointerRect(const Rect& pixels) { passPointerRects_.push_back(pixels); }
    // The world, after endPass: this pass's controls become the ones presses are tested against.
    void finishPointerRects();
    std::vector<Rect> pointerRects_;     // the last finished pass
    std::vector<Rect> passPointerRects_; // the pass being recorded
};

// A GUI that draws nothing and records what was asked of it in the current pass.
class HeadlessGui : public Gui {
public:
    struct Call {
        enum class Kind { Texture, Label, TextField, Box, Toggle } kind;
        Rect rect;  // in pixels (GUI units times scale)
        Color tint; // the colour in effect
        std::string text;
        Ref<const Texture2D> texture;
        bool on = false; // a toggle's value as drawn
    };

    Vec2 measure(std::string_view text, const GuiStyle& style) const override;
    void beginPass() override { used_ = 0; }

    // Text that the next textField call appends (as if typed), then forgets.
    void type(std::string_view utf8) { pending_ += utf8; }
    // This pass's calls; valid until the next call or pass.
    std::span<const Call> calls() const { return {calls_.data(), used_}; }

protected:
    void paintTexture(const Rect& rect, const Texture2D& texture) override;
    void paintLabel(const Rect& rect, std::string_view text, const GuiStyle& style) override;
    void paintBox(const Rect& rect, std::string_view title, const GuiStyle& titleStyle) override;
    void paintToggle(const Rect& rect, bool on, std::string_view text, const GuiStyle& style) override;
    std::string paintTextField(const Rect& rect, std::string_view text, int maxLength) override;

private:
    Call& record(Call::Kind kind, const Rect& rect, std::string_view text, bool on = false);
    // Slots past used_ are kept from earlier passes, so a steady pass reuses their text storage.
    std::vector<Call> calls_;
    std::size_t used_ = 0;
    std::string pending_;
};

} // namespace engine
