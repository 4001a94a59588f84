// gBubble.h — one bubble of the bubble field: the next bubble, the one in the shooter, one in flight, a
// settled one in the grid, one sliding in with a new row, or a falling one.
//
// A component of an object made from the template "game/ball" (a Sprite with a SpriteAnimation); it lives
// under its field's object (the next bubble under the layout object "nextpos") and draws the clip
// "an_ballplay_<colour>". It moves itself each frame by its state, in the field's local coordinates (cpos),
// asks its field whether it touches something and hands itself over when it attaches. The field owns the
// grid's references; a bubble is destroyed by its field (a burst) or by its own end clip (a fallen one).
// Speeds use the game time (MainData::TimeDelta). Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"
#include "puzzle/BubbleTypes.h"

class GameProc;

class gBubble : public engine::Copyable<gBubble> {
public:
    static constexpr int BUBBLE_AUTO_SHOT_TIME = 20000; // nothing reads it
    static constexpr float BUBBLE_MOVE_SPEED = 400;     // field units per second of game time
    static constexpr float BUBBLEZ = 880;               // world depth of the shooter and next bubbles
    static constexpr float kDropEnd = -340;             // a falling bubble below this is finished

    engine::Vec2 cpos{0, 0}; // logical position, field local
    float dx = 0, dy = 1;    // unit flight direction: sin and cos of barDir
    float speed = 0;         // distance to travel this frame
    int score = 0;
    int attr = 0; // colour: 0–4 plain, 5, 6, 8 special
    BUBBLE_ST status = BUBBLE_ST::BUBBLE_NEXT;
    int id = 0;        // grid cell while in the grid
    float barDir = 0;  // flight angle in degrees, 0 straight up, positive to the right
    int animNo = 0;    // clip number, = attr
    int sendedIdx = 0; // not used
    float wait = 0;    // 10 with a drop, else 0; nothing waits on it
    int addedAttr = 255;
    int group = -1; // the field's grouping; -1 until grouped
    engine::Ref<GameProc> field;
    int shotIdx = -1; // last cell examined in flight
    bool isJustAddField = false;
    bool isAddField = false;

    // Sets the bubble up for pField with colour attr in state `status`. NEXT goes under "nextpos" at half
    // scale; SHOT_WAIT and SHOT_OK aim at dir and go into the shooter; ALIGN and ADD with state > 0 are added
    // to the grid where they stand.
    void Set(GameProc& pField, int attr, BUBBLE_ST status, int state, float dir);
    // Plays "an_ballplay_<v>"; attr = animNo = v.
    void SetImg(int v);
    // cpos and the local position (v, 0).
    void SetPos(engine::Vec2 v);
    engine::Vec2 GetPos() const { return cpos; }
    void BubbleSetArrowDir(float dir);
    // Into the shooter at the layout object "shoterhead", depth BUBBLEZ, full scale.
    void PrepareShoot();
    // A new state with the counters reset, under the field's object (see Set for what each state does).
    void Change(BUBBLE_ST status, int state);
    // Starts the flight: MOVE, speed for this frame's game time.
    void BubbleShoot();
    // A new bubble of the same colour, image, parent and local position at scale 1 (none without the
    // template "game/ball").
    gBubble* RealCopy() const;
    // Destroys pb's object (none is fine).
    static void BubbleRelease(gBubble* pb);

protected:
    void Update() override;

private:
    void fly();
    void fall();
    void placeAt(engine::Vec2 local);
};
