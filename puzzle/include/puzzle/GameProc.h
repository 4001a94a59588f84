// GameProc.h — the playing field of the bubble puzzle: a hexagonally packed grid of coloured bubbles
// hanging from the ceiling, the shooter bubble and the next bubble.
//
// A shot bubble that touches the ceiling or a settled bubble snaps into the nearest free cell; three or
// more touching bubbles of one colour burst; whatever no longer hangs from the ceiling falls. Rows are
// pushed in from the top when the shot counter (lastShoot, lowered by the aiming control) runs out, the
// field is refilled when emptied, and a level is cleared after enough removals. Play stops for good when
// the settled bubbles reach row fh − 2 (isFull).
//
// Coordinates are local to the field's object: x to the right, y upward, the ceiling at dispBaseY, rows
// downward. Cell index = x + y × fw. Rows of parity (y + gf_ofs) mod 2 = 1 are shifted half a bubble to the
// left and never use column 0. The field finds the layout objects "shoter", "shoterhead" and "nextpos" by
// name and makes bubbles from "game/ball" and bursts from "game/ball_del"; missing ones log a warning and
// leave that step out. It sets itself up at Start (GameProcInit(8, 11)) and waits until Restart. The grid
// holds references to bubbles owned by their objects. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"
#include "puzzle/BubbleTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Object;
}
class gBubble;

class GameProc : public engine::Component {
public:
    static constexpr int kColumns = 8, kRows = 11;
    static constexpr int kNoColour = 255;

    std::vector<engine::Ref<engine::Object>> drop_list; // not used by the rules
    float dropx = 0, dropy = 0;                         // the first bubble dropped by the current drop check
    bool isNoBlock = false;                             // the last surface check found no bubble
    float down_frame = 0;                               // remaining slide time, by game time
    float down_max = 0;                                 // rows of the slide: 5 for a refill, 1 for a push
    float down_time = 0;
    float down_y = 0; // current offset of sliding rows; decays to 0
    float down_max_y = 0;
    int MAX_BUBBLE = 0;
    int fid = 0;
    int deleteBubbleNum = 0; // burst by the last shot
    int dropBubbleNum = 0;   // dropped by the last drop check
    int delAllCnt = 0;       // burst or dropped since set-up
    FIELD_STATUS status = FIELD_STATUS::FIELD_NOUSE;
    int sendstarCmd = 0;
    int gf_ofs = 0; // row parity offset
    int level = 0;  // sets the colour count (GetMaxColor)
    int delTotalBubbleNum = 0;
    int shotBubbleNum = 0; // bubbles loaded into the shooter
    int trgIdx = -1;       // cell of the bubble that just attached
    std::array<int, 2> pad{};
    int shotTime = 0, addTime = 0;
    int addTimeMax = 15000;
    float m_ibubblesize = 1;
    // Neighbour offsets (dx, dy) per row parity: pairs 0–5 for the surface walk, 6–11 for neighbours.
    static constexpr std::array<std::array<int, 24>, 2> chk_rd{{
        {1, 0, 1, -1, 0, -1, -1, 0, 0, 1, 1, 1, -1, 0, 0, -1, 1, -1, 1, 0, 1, 1, 0, 1},
        {1, 0, 0, -1, -1, -1, -1, 0, -1, 1, 0, 1, -1, 0, -1, -1, 0, -1, 1, 0, 0, 1, -1, 1},
    }};
    std::vector<engine::Ref<gBubble>> pBubble; // the grid; empty cells hold none
    int dispBaseX = 0, dispBaseY = 0;          // left edge and ceiling
    int shakeOfs = 0;
    int minIdxX = 0, maxIdxX = 0,
        maxIdxY = 0; // settled bubbles: smallest column, one past the last column and row
    int bubbleSize = 36;
    int bubblePitch = 32;
    int fw = kColumns, fh = kRows;
    int dw = 144, dh = 340; // right edge; the depth below which falling bubbles are finished
    std::array<std::vector<int>, 2> chk_tb;
    std::array<engine::Ref<gBubble>, 6> pTouchBubble; // occupied neighbours of the last cell examined
    engine::Ref<gBubble> pNextBubble, pShotBubble;
    bool isShake = false;
    int SCORE_DEL_BUBBLE = 0;
    int touchBubbleNum = 0;
    int surfaceColNum = 0;
    std::array<int, 10> surfaceCol{};
    int sufaceMax = 0;
    int CHK_DIR_LIMIT = 60; // degrees either way for touch tests
    int TOUCH_RANGE = 1296; // bubbleSize²
    engine::Vec3 arrow{0};  // local position of "shoter" at set-up
    int lastShoot = 5;      // shots left before a row is pushed
    int lastShootMax = 5;
    int nextBonus = 0;
    int ClearMax = 0, ClearBall = 0; // removals this level needs, and what is left of them
    int m_lv = 1;
    std::array<std::uint8_t, 256> sh_tbl{}; // [y][x] = atan2(y, x) × 128 ÷ π; nothing reads it

    // ---- set-up and the state machine
    void GameProcInit(int mx, int my);
    // A new game: five refill rows sliding in, a shooter and a next bubble; returns 1. Sets the field up
    // first when it has not been.
    int Restart();
    // One step of the state machine.
    void Proc();
    // `m_lv` + 1 with its target; Reset: FIELD_RESTART. Nothing in the game calls them.
    void LevelUP();
    void Reset() { status = FIELD_STATUS::FIELD_RESTART; }
    // Play has stopped for good: the settled bubbles reach row fh − 2.
    bool isFull() const { return status == FIELD_STATUS::FIELD_PLAYING && maxIdxY >= fh - 1; }

    // ---- what a flying bubble asks
    FIELD_TOUCH_STATUS CheckTouchBubble(gBubble& pb);
    void AddShotBubble(gBubble& b);

    // ---- the grid
    // The cell under the bubble's position; -1 outside the grid.
    int GetBubbleIndex(const gBubble* b) const;
    void SetBubblePos(gBubble& b, int idx) const;
    // The centre of cell idx, field local.
    engine::Vec2 cellCentre(int idx) const;
    int parity(int row) const { return ((row + gf_ofs) % 2 + 2) % 2; }
    gBubble* at(int idx) const;
    gBubble* at(int x, int y) const;
    // Fills pTouchBubble with the occupied neighbours of idx; their count.
    int CheckNearBubble(int idx);
    // Labels the settled bubbles with groups in one pass: same colour with B, any with none (group 0 hangs
    // from the ceiling). With B, how many share B's group; without, 0.
    int SetBubbleGroup(const gBubble* B);
    void DelBubbleByGroup(int group);
    void DropBubbleByGroup();
    void DelOneBubble(int idx, int wait, bool isBomb);
    void DropOneBubble(int idx, int wait);
    int ChgBubbleByAttr(int attr, int t);
    int DelBubbleByAttr(int attr);
    void ChangeBubble(int idx, int attr);
    // Stores b in the cell under it (replacing what is there); the cell, or -1 (b destroyed) outside.
    int AddBubble(gBubble& b);
    // Pushes a refill row (state ADD, maybe one colour 6) / a row during play (ALIGN, maybe one colour 8).
    void AddBubbleLineMany() { pushRow(true); }
    void AddBubbleLine() { pushRow(false); }
    // Which colours lie on the lower outline of what hangs from the left wall and the ceiling.
    void ChkSurface();
    // A colour from the surface counts; a random plain one when they hold none of 0–4.
    int GetNextColor();
    std::array<int, 2> GetNextBubble(int);
    int GetMaxColor() const;
    // A bubble from "game/ball" under the field; none without the template.
    gBubble* NewBubble(BUBBLE_ST st, int attr, int state);
    // Releases the shooter and the next bubble.
    void ClearSubBubble();
    void BubbleRelease(gBubble* pb) const;

    // The bounding box of the bubbles in state ALIGN or ADD (addOnly: ADD alone); countSurface also counts
    // them in sufaceMax.
    void scanBounds(bool addOnly, bool countSurface);

protected:
    void Start() override;
    void Update() override { Proc(); }

private:
    void pushRow(bool refill);
    void startSlide(float rows, float time, float offset);
    void renumber(bool asAdding);
    // Every settled bubble, rows from the bottom up and columns from the right, in the order the field
    // removes them.
    template <class F> void forSettledBackwards(F&& f);
    void setEmpty(int idx);
    engine::Object* layout(const char* name) const;
};

namespace puzzle {
// The field's game time for any component: MainData::TimeDelta, or the frame time without it.
float gameTime(const engine::Component& c);
} // namespace puzzle
