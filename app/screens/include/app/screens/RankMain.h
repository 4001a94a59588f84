// RankMain.h — the rank screen's controller.
//
// Opens as every screen does. A touch on "START" plays the select sound and loads "menu" at once; "EXIT"
// quits; the buttons tagged "FBUTTON" ("back", "next") play the select effect and leave after 0.2 s. No
// key is handled.
#pragma once

#include "app/screens/InfoScreen.h"

class RankMain : public InfoScreen {
protected:
    void touched(engine::Object& hit) override;
};
