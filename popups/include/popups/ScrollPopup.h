// ScrollPopup.h — a popup with a scroll bar: BasicPopup's pattern with a nearly clear backdrop
// ("ui/noblack"), taps on any object under the pointer (not only its own), and a held pointer that keeps
// clicking what lies under it. The bar's knob sets ScrollPer (0 top … 1 bottom), which scrolls the list
// view child "View" (a ScrollList) to ScrollPer × its scroll height.
//
// Tags it acts on: "SCRBAR" (the bar: the knob follows the pointer's world y through the main camera,
// ScrollPer = the knob's local y ÷ −256), "SCRHUP" and "SCRHDN" (the bar's ends: the knob moves to them,
// ScrollPer 0 and 1). Other tags do nothing. The text sprites under it take the application font when it is
// created, before start.
#pragma once

#include "popups/BasicPopup.h"

namespace popups {

// The list a scroll popup scrolls: a component on the popup's child named "View". The ranking board's
// list implements it.
class ScrollList : public engine::Component {
public:
    float ty = 0; // how far the list is scrolled, in its own units (0 = top)
    // How far it can scroll.
    virtual float scrollHeight() const = 0;
};

} // namespace popups

class ScrollPopup : public engine::Copyable<ScrollPopup, BasicPopup> {
public:
    engine::Ref<engine::Object> ScrollBar; // the bar
    engine::Ref<engine::Object> ScrollBt;  // the knob
    float ScrollPer = 0;                   // 0 top … 1 bottom
    bool isRepeat = false;                 // the pointer is held since a press

    // The backdrop "ui/noblack" at pos + (0, 0, 0.5).
    void SetBlack(engine::Vec3 pos) override;
    // The bar's tags move the knob and scroll the view; any other tag does nothing.
    void Click(engine::Object& go) override;

protected:
    void remapReferences(const engine::CopyMap& map) override;
    void OnCreate() override;
    void Start() override;
    // The zoom and exit of BasicPopup; a press clicks whatever is under the pointer, and so does every
    // frame while it is held.
    void AfterUpdate() override;

private:
    // Puts the knob at world y (x and z kept).
    void moveKnob(float y);
};
