// HelpMain.h — the help screen's controller ("help").
//
// Opens as every screen does, with the small camera "ecam" in the top right; shows the help label in
// `tname` and the help text word-wrapped into `press` for textWidth design pixels; plays "sound/title" on
// the application's first start. Escape, or a touch on an object tagged "BACK", returns to "title" at once;
// "EXIT" quits; the buttons tagged "FBUTTON" ("back", "next") leave after 0.2 s. Every touch that hits
// something plays the select sound and the menu effect.
#pragma once

#include "app/screens/InfoScreen.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"

namespace sprites {
class TextSprite;
}

class HelpMain : public InfoScreen {
public:
    engine::Ref<sprites::TextSprite> press; // the help text
    engine::Ref<sprites::TextSprite> tname; // the screen's title
    engine::Ref<engine::Texture2D> logo;
    float textWidth = 260; // design pixels the help text wraps in

protected:
    bool placesSmallCamera() const override { return true; }
    void opened() override;
    void Update() override;
    void touched(engine::Object& hit) override;
};
