// UiShowcase.h — the controller of the UI framework's showcase screen ("ui-showcase"): it fills the scroll
// view with `rows` button rows (each with the row effect, clipped to the view), groups the three radio
// toggles, fades the panel out and in on the fade button, sets the progress from where the bar is
// pressed, and keeps the check marks of unchecked toggles hidden at start.
//
// It logs what happens so scripted runs can be checked ("ui: …" lines, the last one also shown in
// `status`): "click <button>", "click row <n>", "sound on|off", "radio <index>", "progress <0.00>",
// "panel hidden|shown", "focus <control>" (the scroll view taking the focus after a row marks the
// hand-over), and "list rests at <offset> after <lowest>…<highest>" once a drag, fling or spring is over.
//
// The showcase object comes first in the document, so the radios join their group before the group's
// creation makes them radio toggles.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

#include <string>

namespace engine {
class ComponentRegistry;
}
namespace qz2D {
class qzBitmapFont;
class qzUIButton;
class qzUIControl;
class qzUIEffectSettings;
class qzUIPanel;
class qzUIProgressBar;
class qzUIScrollView;
class qzUIToggle;
class qzUIToggleGroup;
} // namespace qz2D
namespace sprites {
class ClippingPlane;
class TextSprite;
} // namespace sprites

namespace zelvaran {

class UiShowcase : public engine::Component {
public:
    engine::Ref<qz2D::qzUIButton> press, fade;
    engine::Ref<qz2D::qzUIToggle> sound, radio0, radio1, radio2;
    engine::Ref<qz2D::qzUIToggleGroup> radios;
    engine::Ref<qz2D::qzUIPanel> panel;
    engine::Ref<qz2D::qzUIProgressBar> progress;
    engine::Ref<qz2D::qzUIScrollView> list;
    engine::Ref<sprites::ClippingPlane> clip; // clips the rows to the view
    engine::Ref<sprites::TextSprite> status;
    engine::Ref<qz2D::qzBitmapFont> font;            // the rows' captions
    engine::Ref<qz2D::qzUIEffectSettings> rowEffect; // each row's effect
    int rows = 200;
    engine::Vec2 rowSize{240, 32};
    float rowPitch = 36;
    float fadeSeconds = 0.5f;

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    void say(const std::string& line);
    void makeRows();
    void hideUncheckedMarks();
    void setProgressAt(float worldX);
    void stepFade();

    float fadeTimer_ = -1; // −1: no fade running
    bool fadingOut_ = false;
    bool listMoving_ = false;
    float lowest_ = 0, highest_ = 0;
};

void registerUiShowcase(engine::ComponentRegistry& registry);

} // namespace zelvaran
