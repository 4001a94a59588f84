// UiPanel.h — a filled rectangle of the retained UI: a colour, optionally times a texture, over its
// element's rectangle; optionally it clips its subtree (drawing and hit testing) to that rectangle.
//
// Needs a UiElement on the same object; without one it draws nothing. The texture is a reference, not
// owned: one destroyed reads as none and the panel falls back to its plain colour.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

namespace engine {

class UiPanel : public Component {
public:
    Color color = Color::white();
    Ref<const Texture2D> texture; // none: plain colour
    Rect uvRect{0, 0, 1, 1};      // the part of the texture shown, fractions, origin bottom left
    // Children draw and take presses only inside this panel's rectangle (a scrolling list's window).
    bool clipChildren = false;
};

} // namespace engine
