/*
 * Serves component GUI code in two kinds of pass: Layout measures, and Repaint paints and handles
 * the pointer. Calls without a rectangle take a slot from the innermost open group, then go on to
 * the overload that has one. Layout stores the size of a flexible space for each group and Repaint
 * reads it back by opening order, so both passes need to open the same groups in the same order.
 * HeadlessGui records paint calls in a list instead of drawing them.
 */
#include "platform/engine/Gui.h"

#include "platform/engine/Log.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Utf8.h"

#include <algorithm>

namespace engine {

// ---------------------------------------------------------------- drawing at given rectangles

void Gui::drawTexture(const Rect& rect, const Texture2D& texture) {
    if (event_ == GuiEventType::Repaint)
        paintTexture(rect, texture);
}

void Gui::label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    if (event_ == GuiEventType::Repaint)
        paintLabel(rect, text, style);
}

void Gui::box(const Rect& rect, std::string_view title) {
    if (event_ == GuiEventType::Repaint)
        paintBox(rect, title, skin.window);
}

bool Gui::toggle(const Rect& rect, bool value, std::string_view text) {
    // The id is the toggle's position among the component's toggles, so a press finds its release
    // in a later frame only if the same number of toggles still come before it.
    int id = controls_++;
    if (event_ != GuiEventType::Repaint)
        return value;
    addPointerRect(toPixels(rect));
    bool inside = toPixels(rect).contains(frame_.pointer);
    // The first toggle under the press takes the hold, so an overlapping one called later does not
    // react.
    if (frame_.pointerDown && inside && !hot_) {
        hot_ = true;
        hotOwner_ = owner_;
        hotControl_ = id;
    }
    // Tested after the press, so a press and release within one frame still flip the value. A
    // release outside ends the hold without a flip.
    if (frame_.pointerUp && hot_ && hotOwner_ == owner_ && hotControl_ == id) {
        hot_ = false;
        if (inside)
            value = !value;
    }
    paintToggle(rect, value, text, skin.toggle);
    return value;
}

std::string Gui::textField(const Rect& rect, std::string_view text, int maxLength) {
    if (event_ != GuiEventType::Repaint)
        return std::string(text);
    addPointerRect(toPixels(rect));
    return paintTextField(rect, text, maxLength);
}

// ---------------------------------------------------------------- the pass

bool Gui::wantsPointer(Vec2 point) const {
    // These come from the last finished pass; the running pass collects its own in
    // passPointerRects_ until finishPointerRects swaps them in.
    for (const Rect& r : pointerRects_)
        if (r.contains(point))
            return true;
    return false;
}

void Gui::finishPointerRects() {
    std::swap(pointerRects_, passPointerRects_);
    passPointerRects_.clear();
}

void Gui::setFrame(const GuiFrame& frame) {
    // A press ends with its frame's release; a new press starts with nothing held.
    if (frame_.pointerUp || frame.pointerDown)
        hot_ = false;
    frame_ = frame;
}

void Gui::beginComponent(std::uint64_t owner, GuiEventType event) {
    color = Color::white();
    scale = {1, 1};
    skin = GuiSkin{};
    owner_ = owner;
    event_ = event;
    controls_ = 0;
    groups_.clear();
    nextMeasured_ = 0;
    // Repaint leaves the measurements alone, because it has to read what Layout stored for the
    // same owner.
    if (event == GuiEventType::Layout) {
        measured_.clear();
        measuredOwner_ = owner;
    }
}

void Gui::endComponent() {
    bool open = false;
    // The root is opened implicitly, so closing it here earns no warning. In Layout this is also
    // where its flexible spaces get their size.
    while (!groups_.empty()) {
        open = open || groups_.back().kind != GroupKind::Root;
        closeGroup();
    }
    if (open)
        log::warning("GUI: a layout group was left open at the end of OnGui");
    if (event_ == GuiEventType::Repaint)
        measuredOwner_ = 0; // the next component measures for itself
    event_ = GuiEventType::Repaint;
    owner_ = 0;
}

// ---------------------------------------------------------------- automatic layout

Gui::Group& Gui::current() {
    if (groups_.empty()) {
        // The root covers the screen in GUI units: 1920 pixels at scale 2 are 960 units. A zero
        // scale gives an empty root instead of a division by zero.
        Vec2 units{scale.x != 0 ? frame_.screenSize.x / scale.x : 0,
                   scale.y != 0 ? frame_.screenSize.y / scale.y : 0};
        openGroup(GroupKind::Root, {0, 0, units.x, units.y});
    }
    return groups_.back();
}

void Gui::openGroup(GroupKind kind, const Rect& rect) {
    Group g{kind, rect};
    if (event_ == GuiEventType::Layout) {
        g.record = measured_.size();
        measured_.push_back({});
    } else {
        g.record = nextMeasured_++;
        // Sizes measured for another owner are ignored, and so are groups that Layout did not
        // open.
        if (measuredOwner_ == owner_ && g.record < measured_.size())
            g.flex = measured_[g.record].flexSize;
    }
    groups_.push_back(g);
}

void Gui::closeGroup() {
    Group g = groups_.back();
    groups_.pop_back();
    if (event_ == GuiEventType::Layout && g.flexible > 0) {
        // The leftover length is split evenly: height 100 with the cursor at 40 and two flexible
        // spaces gives 30 each. An overfull group gives 0.
        float room = g.kind == GroupKind::Horizontal ? g.rect.width : g.rect.height;
        measured_[g.record].flexSize = std::max(room - g.cursor, 0.0f) / float(g.flexible);
    }
    // A row takes room in its parent only now that its length and tallest item are known. Areas
    // take none.
    if (g.kind == GroupKind::Horizontal && !groups_.empty())
        place({g.cursor, g.cross});
}

bool Gui::closeExpected(GroupKind kind, const char* call) {
    // Only the innermost group can be closed; on a mismatch the open groups stay as they are.
    if (groups_.empty() || groups_.back().kind != kind) {
        log::warning(std::string("GUI: ") + call + " without its begin");
        return false;
    }
    closeGroup();
    return true;
}

Rect Gui::nextSlot(const Group& g, Vec2 size) const {
    // The gap goes between neighbouring items only: place asks for it and advance cancels it, so
    // explicit space replaces the gap rather than adding to it.
    float gap = g.spaced ? kSpacing : 0;
    if (g.kind == GroupKind::Horizontal)
        return {g.rect.x + g.cursor + gap, g.rect.y, size.x, size.y};
    // Outside a row, items stretch to the group's full width and the requested width is ignored.
    return {g.rect.x, g.rect.y + g.cursor + gap, g.rect.width, size.y};
}

Rect Gui::place(Vec2 size) {
    Group& g = current();
    Rect r = nextSlot(g, size);
    bool horizontal = g.kind == GroupKind::Horizontal;
    g.cursor = horizontal ? r.xMax() - g.rect.x : r.yMax() - g.rect.y;
    g.cross = std::max(g.cross, horizontal ? size.y : size.x);
    g.spaced = true;
    return r;
}

void Gui::advance(float units) {
    Group& g = current();
    g.cursor += std::max(units, 0.0f);
    g.spaced = false;
}

void Gui::beginArea(const Rect& rect, std::string_view title) {
    current(); // an area opened first still has the root under it
    Rect inner{rect.x + kAreaPadding, rect.y + kAreaPadding, rect.width - 2 * kAreaPadding,
               rect.height - 2 * kAreaPadding};
    if (!title.empty()) {
        box(rect, title);
        float titleHeight = measure(title, skin.window).y + kSpacing;
        inner.y += titleHeight;
        inner.height -= titleHeight;
    }
    inner.width = std::max(inner.width, 0.0f);
    inner.height = std::max(inner.height, 0.0f);
    openGroup(GroupKind::Area, inner);
}

void Gui::endArea() {
    closeExpected(GroupKind::Area, "endArea");
}

void Gui::beginHorizontal() {
    const Group& parent = current();
    // Peeks at the slot without moving the parent's cursor. Inside another row the zero width
    // comes back unchanged, so the remaining width is used instead.
    Rect slot = nextSlot(parent, {0, 0});
    if (parent.kind == GroupKind::Horizontal)
        slot.width = std::max(parent.rect.xMax() - slot.x, 0.0f);
    // This may reallocate groups_, so parent must not be used afterwards.
    openGroup(GroupKind::Horizontal, slot);
}

void Gui::endHorizontal() {
    closeExpected(GroupKind::Horizontal, "endHorizontal");
}

void Gui::space(float units) {
    advance(units);
}

void Gui::flexibleSpace() {
    Group& g = current();
    // Layout divides the leftover room by this count when the group closes; Repaint then advances
    // by the stored share.
    ++g.flexible;
    advance(g.flex);
}

void Gui::label(std::string_view text, const GuiStyle& style) {
    // Placement runs in both passes so that the cursors agree; only the painting waits for
    // Repaint.
    Rect r = place(measure(text, style));
    label(r, text, style);
}

bool Gui::toggle(bool value, std::string_view text) {
    Vec2 t = measure(text, skin.toggle);
    Rect r = place({kToggleBox + kToggleGap + t.x, std::max(kToggleBox, t.y)});
    return toggle(r, value, text);
}

// ---------------------------------------------------------------- headless

HeadlessGui::Call& HeadlessGui::record(Call::Kind kind, const Rect& rect, std::string_view text, bool on) {
    // Entries are reused before the list grows, so each field has to be overwritten or an old
    // value would show through.
    if (used_ == calls_.size())
        calls_.emplace_back();
    Call& call = calls_[used_++];
    call.kind = kind;
    call.rect = toPixels(rect);
    call.tint = color;
    call.text.assign(text);
    call.texture.reset();
    call.on = on;
    return call;
}

void HeadlessGui::paintTexture(const Rect& rect, const Texture2D& texture) {
    record(Call::Kind::Texture, rect, {}).texture = Ref<const Texture2D>(texture);
}

void HeadlessGui::paintLabel(const Rect& rect, std::string_view text, const GuiStyle&) {
    record(Call::Kind::Label, rect, text);
}

void HeadlessGui::paintBox(const Rect& rect, std::string_view title, const GuiStyle&) {
    record(Call::Kind::Box, rect, title);
}

void HeadlessGui::paintToggle(const Rect& rect, bool on, std::string_view text, const GuiStyle&) {
    record(Call::Kind::Toggle, rect, text, on);
}

std::string HeadlessGui::paintTextField(const Rect& rect, std::string_view text, int maxLength) {
    std::string out(text);
    // Pending text goes to the first field painted and is then used up. With limit 4, "abc" plus
    // "de" becomes "abcd"; a limit of 0 or less means none.
    out += pending_;
    pending_.clear();
    // The limit counts characters, not bytes.
    if (maxLength > 0)
        out.resize(utf8::prefixBytes(out, std::size_t(maxLength)));
    record(Call::Kind::TextField, rect, out);
    return out;
}

Vec2 HeadlessGui::measure(std::string_view text, const GuiStyle& style) const {
    // A fixed-pitch estimate: half the font size per character, one line.
    return {float(utf8::count(text)) * float(style.fontSize) * 0.5f, float(style.fontSize)};
}

} // namespace engine
