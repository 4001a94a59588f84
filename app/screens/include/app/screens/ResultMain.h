// ResultMain.h — the result screen's controller: the test's result in "text", "total" and "grade".
//
// Opens as every screen does and fills its texts each time it opens: "text" with the finished line of the
// texts, "total" with the totals and the last result on two lines, "grade" with the grade (empty before a
// first finished test). Touches act as on the rank screen.
#pragma once

#include "app/screens/RankMain.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"

namespace sprites {
class TextSprite;
}

class ResultMain : public RankMain {
public:
    engine::Ref<sprites::TextSprite> press;
    engine::Ref<sprites::TextSprite> tname;
    engine::Ref<engine::Texture2D> logo;

protected:
    void opened() override;
};
