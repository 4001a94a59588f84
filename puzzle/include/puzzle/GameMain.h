// GameMain.h — the controllers of the test screen "game" (TestScreen.h): GameMain also carries the
// bubble field and starts it when the screen opens while MainData::isFirst is still set (the title clears
// it, so a normal start leaves the field waiting); GameMainNew is the test alone.
#pragma once

#include "platform/engine/EngineObject.h"
#include "puzzle/TestScreen.h"

namespace sprites {
class TextSprite;
}
class GameProc;

class GameMain : public TestScreen {
public:
    engine::Ref<sprites::TextSprite> press, tname; // not used
    engine::Ref<GameProc> field;

protected:
    void opened() override;
};

class GameMainNew : public TestScreen {};
