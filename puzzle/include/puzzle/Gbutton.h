// Gbutton.h — the result animation of one choice of the four-choice test: the card of the choice drawn, a
// pop-in and -out with two events, AddResult (the effect and the record) and EndResult (the turn is over).
//
// A component beside a Sprite, a SpriteAnimation (the card: frame v of "ani_gbutton") and an Animation it
// adds when missing, whose default clip it makes at creation: the card grows to full size by addAt, calls
// AddResult there, holds, shrinks and calls EndResult at `length`. `label`, when set, shows the outcome.
// It finds its test screen at start. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Event.h"

#include <string>

namespace engine {
class Object;
}
namespace sprites {
class TextSprite;
}
class TestScreen;

class Gbutton : public engine::Component {
public:
    bool isFail = true;                   // the last draw did not match
    engine::Event<engine::Object&> OnEnd; // nothing raises it
    int okcount = 0;                      // right answers since the screen opened
    engine::Ref<TestScreen> gm;
    engine::Ref<sprites::TextSprite> label;
    float addAt = 0.45f; // seconds into the animation
    float length = 1.3f;
    std::string rightText = "RIGHT!";
    std::string wrongText = "MISS";

    // Shows card v and plays the result animation; rt: the choice was wrong.
    void SetResult(bool rt, int v);
    // The result effect and, for a right answer, one more right answer and a record entry; one more answer
    // in every case.
    void AddResult();
    // Removes the cover "gblack", ends the turn and counts it off.
    void EndResult();

protected:
    void OnCreate() override;
    void Start() override;
};
