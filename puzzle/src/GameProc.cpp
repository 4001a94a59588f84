/*
 * Runs the bubble field, a row-major grid of fw by fh cells in pBubble, through the states in
 * Proc. AddShotBubble stores a landed shot and leaves its cell in trgIdx; FIELD_CHK_DELETE bursts
 * its colour group, FIELD_CHK_DROP drops what no longer hangs from row 0, and then comes play, a
 * refill or the next level. New rows enter at row 0 and slide in by down_y. GetNextColor draws
 * from the counts in surfaceCol, so ChkSurface has to run after the grid changes and before a
 * colour is drawn.
 */
#include "puzzle/GameProc.h"

#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "puzzle/BubbleEffects.h"
#include "puzzle/gBubble.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace puzzle {

float gameTime(const engine::Component& c) {
    if (const MainData* main = c.world().singletons().get<MainData>())
        return main->TimeDelta;
    return c.world().time().deltaTime;
}

} // namespace puzzle

namespace {

constexpr int kSurfaceWalkLimit = 10000; // steps; the outline of a full field takes a few hundred
constexpr int kSpecialChance = 100;      // a draw above this (of 0–102) makes a row's special bubble
constexpr int kRefillRows = 5;

bool settled(const gBubble* b) {
    return b && b->status == BUBBLE_ST::BUBBLE_ALIGN;
}

} // namespace

void GameProc::Start() {
    // A screen that restarted the field before this start has set it up already.
    if (status == FIELD_STATUS::FIELD_NOUSE)
        GameProcInit(kColumns, kRows);
}

// Derives the sizes from the column count: with mx = 8 a bubble is 36 wide, rows are 36 - 4 = 32
// apart, TOUCH_RANGE is 36 squared, and the field spans x from -144 to 144.
void GameProc::GameProcInit(int mx, int my) {
    deleteBubbleNum = dropBubbleNum = delAllCnt = delTotalBubbleNum = shotBubbleNum = 0;
    touchBubbleNum = surfaceColNum = sufaceMax = 0;
    level = 0;
    trgIdx = 0;
    gf_ofs = 0;
    shotTime = addTime = 0;
    pad[0] = 0;
    status = FIELD_STATUS::FIELD_WAIT;
    addTimeMax = 15000;
    fw = mx;
    fh = my;
    MAX_BUBBLE = mx * my;
    pBubble.assign(std::size_t(MAX_BUBBLE), {});
    chk_tb[0].assign(std::size_t(MAX_BUBBLE), 0);
    chk_tb[1].assign(std::size_t(MAX_BUBBLE), 0);
    pTouchBubble.fill({});
    m_ibubblesize = 8.0f / float(fw);
    gf_ofs = 1;
    const int a = int(8.0f / float(fw) * 36.0f);
    TOUCH_RANGE = a * a;
    bubbleSize = a;
    bubblePitch = a - a / 8;
    minIdxX = maxIdxX = maxIdxY = 0;
    dispBaseX = -(a * (fw / 2));
    dispBaseY = 0;
    dw = a * (fw - fw / 2);
    dh = 340;
    // Entry y * 16 + x is the angle of (x, y) with 128 as half a turn, so x equal to a nonzero y
    // gives 32, or 45 degrees.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            sh_tbl[std::size_t(y * 16 + x)] =
                std::uint8_t(std::lround(std::atan2(double(y), double(x)) * 128 / std::numbers::pi));
    ChkSurface();
    ClearSubBubble();
    if (engine::Object* shoter = layout("shoter"))
        arrow = shoter->transform().localPosition();
    lastShoot = lastShootMax = 5;
    ClearMax = ClearBall = m_lv * 20 + 30;
}

void GameProc::startSlide(float rows, float time, float offset) {
    down_time = time;
    down_frame = time;
    down_max = rows;
    down_y = down_max_y = offset;
}

// Releases the old grid before pushing new rows, then makes the waiting and the next bubble. Play
// does not begin here: Proc first has to finish the slide and pass FIELD_ADDLINEBLANK.
int GameProc::Restart() {
    if (status == FIELD_STATUS::FIELD_NOUSE)
        GameProcInit(kColumns, kRows);
    isShake = false;
    deleteBubbleNum = dropBubbleNum = delAllCnt = delTotalBubbleNum = shotBubbleNum = 0;
    touchBubbleNum = 0;
    status = FIELD_STATUS::FIELD_ADDLINE_INIT;
    gf_ofs = 0;
    shotTime = addTime = 0;
    startSlide(float(kRefillRows), 1, float(bubblePitch * kRefillRows + bubbleSize / 2 + dispBaseY));
    minIdxX = maxIdxX = maxIdxY = 0;
    for (int i = 0; i < MAX_BUBBLE; ++i) {
        BubbleRelease(at(i));
        setEmpty(i);
    }
    if (!at(0, 0) && fw > 0) {
        gf_ofs = 1;
        for (int i = 0; i < kRefillRows; ++i)
            AddBubbleLineMany();
    }
    scanBounds(true, false);
    ChkSurface();
    ClearSubBubble();
    if (engine::Object* shoter = layout("shoter"))
        shoter->transform().setLocalPosition({arrow.x, arrow.y, -1});
    NewBubble(BUBBLE_ST::BUBBLE_SHOT_WAIT, GetNextColor(), 0);
    NewBubble(BUBBLE_ST::BUBBLE_NEXT, GetNextColor(), 0);
    lastShoot = lastShootMax = 5;
    ClearMax = ClearBall = m_lv * 20 + 30;
    return 1;
}

// The target grows with the level: reaching 2 gives 100 + 15 = 115, reaching 3 gives 150 + 15 =
// 165, as m_lv / 2 drops the fraction.
void GameProc::LevelUP() {
    ++m_lv;
    ClearBall = 50 * m_lv + 15 * (m_lv / 2);
}

void GameProc::Proc() {
    switch (status) {
    case FIELD_STATUS::FIELD_PLAYING: {
        if (maxIdxY >= fh - 1) {
            ClearSubBubble();
            return;
        }
        gBubble* next = pNextBubble.get();
        // The next bubble moves up once the shot slot is empty and its own animation has ended.
        // Draws 0 to 4 of 0 to 99 make its successor colour 6; the others take a surface colour.
        if (!pShotBubble && next) {
            auto* animation = next->object().getComponent<engine::Animation>();
            if (!animation || !animation->isPlaying()) {
                next->Change(BUBBLE_ST::BUBBLE_SHOT_WAIT, 0);
                GetNextBubble(0);
                const int colour = world().random().Int(0, 99) < 5 ? 6 : GetNextColor();
                if (gBubble* made = NewBubble(BUBBLE_ST::BUBBLE_NEXT, colour, 0))
                    made->addedAttr = kNoColour;
                ++shotBubbleNum;
            }
        }
        gBubble* shot = pShotBubble.get();
        // A due row waits until a bubble is back in the shooter, so the grid does not shift under
        // a shot in flight.
        if (lastShoot <= 0 && shot && shot->status == BUBBLE_ST::BUBBLE_SHOT_WAIT) {
            lastShoot = lastShootMax;
            status = FIELD_STATUS::FIELD_ADDLINE;
        }
        break;
    }
    case FIELD_STATUS::FIELD_CHK_DELETE: {
        gBubble* attached = trgIdx >= 0 ? at(trgIdx) : nullptr;
        if (attached) {
            deleteBubbleNum = 0;
            touchBubbleNum = CheckNearBubble(trgIdx);
            // The count includes the landed bubble, so three alike burst. ClearBall stops at 0: 2
            // left and a group of 4 gives 0, not -2.
            const int k = SetBubbleGroup(attached);
            if (k > 2) {
                ClearBall = std::max(ClearBall - k, 0);
                DelBubbleByGroup(attached->group);
            } else {
                deleteBubbleNum = 0;
            }
        }
        // Taken again after the burst, because the drop pass scans only within these bounds.
        scanBounds(false, false);
        if (attached) {
            pShotBubble = nullptr;
            trgIdx = -1;
            delTotalBubbleNum += deleteBubbleNum;
        }
        status = FIELD_STATUS::FIELD_CHK_DROP;
        break;
    }
    case FIELD_STATUS::FIELD_CHK_DROP:
        dropBubbleNum = 0;
        SetBubbleGroup(nullptr);
        DropBubbleByGroup();
        if (dropBubbleNum > 0)
            ClearBall = std::max(ClearBall - dropBubbleNum, 0);
        ChkSurface();
        // A bare field is refilled before the target is looked at; if ClearBall is 0 as well, the
        // level-up waits for a later pass through this state.
        if (isNoBlock) {
            lastShoot = lastShootMax;
            startSlide(float(kRefillRows), 1, float(bubblePitch * kRefillRows + bubbleSize / 2 + dispBaseY));
            for (int i = 0; i < kRefillRows; ++i)
                AddBubbleLineMany();
            renumber(false);
            status = FIELD_STATUS::FIELD_ADDLINE_INIT;
        } else if (ClearBall > 0) {
            status = FIELD_STATUS::FIELD_PLAYING;
        } else {
            lastShoot = lastShootMax;
            ++m_lv;
            ClearBall = 50 * m_lv + 15 * (m_lv / 2);
            status = FIELD_STATUS::FIELD_CHK_CLEAR;
        }
        break;
    case FIELD_STATUS::FIELD_CHK_CLEAR:
        engine::log::info("CLEAR_" + std::to_string(m_lv));
        ChgBubbleByAttr(5, -1);
        status = FIELD_STATUS::FIELD_PLAYING;
        break;
    case FIELD_STATUS::FIELD_ADDLINE:
        lastShoot = lastShootMax;
        startSlide(1, 0.2f, float(bubblePitch));
        AddBubbleLine();
        renumber(true);
        ChkSurface();
        addTime = 0;
        scanBounds(false, true);
        status = FIELD_STATUS::FIELD_ADDLINE_INIT;
        break;
    case FIELD_STATUS::FIELD_ADDLINE_INIT: {
        // Removes a share of what is left, a fifth for a frame of 0.1 s. The cap at 1 keeps a
        // frame longer than half a second from overshooting. As the easing only approaches 0, the
        // slide counts as done below 1.
        const float t = std::clamp(2 * world().time().deltaTime, 0.0f, 1.0f);
        down_y += (0 - down_y) * t;
        down_frame -= puzzle::gameTime(*this);
        if (down_y < 1) {
            down_frame = 0;
            down_y = 0;
            status = FIELD_STATUS::FIELD_ADDLINEBLANK;
        }
        break;
    }
    case FIELD_STATUS::FIELD_ADDLINEBLANK:
        ChkSurface();
        addTime = 0;
        status = FIELD_STATUS::FIELD_PLAYING;
        break;
    default:
        break;
    }
}

// Makes each id match its cell again, which the removal scans rely on when they pass b.id as an
// index. BUBBLE_ADD fails settled(), so those scans skip the bubbles until they are BUBBLE_ALIGN
// again.
void GameProc::renumber(bool asAdding) {
    for (int i = 0; i < MAX_BUBBLE; ++i)
        if (gBubble* b = at(i)) {
            b->id = i;
            if (asAdding)
                b->status = BUBBLE_ST::BUBBLE_ADD;
        }
}

// ---- the grid

gBubble* GameProc::at(int idx) const {
    return idx >= 0 && idx < int(pBubble.size()) ? pBubble[std::size_t(idx)].get() : nullptr;
}

// x is checked on its own because the flat index would wrap: x = -1, y = 1 would give fw - 1, the
// last cell of row 0.
gBubble* GameProc::at(int x, int y) const {
    return x >= 0 && x < fw && y >= 0 && y < fh ? at(x + y * fw) : nullptr;
}

void GameProc::setEmpty(int idx) {
    if (idx >= 0 && idx < int(pBubble.size()))
        pBubble[std::size_t(idx)] = nullptr;
}

// Rows of parity 1 sit half a bubble to the left. With 8 columns, cell 9 in such a row lies at x =
// -144 + 18 + 36 - 18 = -108 and y = -18 - 32 = -50.
engine::Vec2 GameProc::cellCentre(int idx) const {
    const int x = idx % fw, y = idx / fw;
    const int shift = parity(y) == 1 ? bubbleSize / 2 : 0;
    return {float(dispBaseX + bubbleSize / 2 + bubbleSize * x - shift),
            float(dispBaseY - bubbleSize / 2 - bubblePitch * y)};
}

void GameProc::SetBubblePos(gBubble& b, int idx) const {
    b.SetPos(cellCentre(idx));
    b.id = idx;
}

// Reverses cellCentre: (-108, -50) in a shifted row gives row 50 / 32 = 1 and column (36 + 18) /
// 36 = 1, so cell 9. The result is -1 for null or an index outside the grid.
int GameProc::GetBubbleIndex(const gBubble* b) const {
    if (!b)
        return -1;
    const engine::Vec2 p = b->GetPos();
    const int y = int(-(p.y + float(dispBaseY)) / float(bubblePitch));
    const int x =
        (std::max(0, int(p.x - float(dispBaseX))) + (parity(y) == 1 ? bubbleSize / 2 : 0)) / bubbleSize;
    const int idx = x + y * fw;
    return idx >= MAX_BUBBLE || idx < 0 ? -1 : idx;
}

// Packs the neighbours found at the front of pTouchBubble and leaves the other slots null. The
// offsets depend on parity, because the half-bubble shift changes which columns touch.
int GameProc::CheckNearBubble(int idx) {
    pTouchBubble.fill({});
    if (idx < 0 || fw <= 0)
        return 0;
    const int x = idx % fw, y = idx / fw;
    const auto& pairs = chk_rd[std::size_t(parity(y))];
    int count = 0;
    for (int k = 6; k < 12; ++k)
        if (gBubble* n = at(x + pairs[std::size_t(2 * k)], y + pairs[std::size_t(2 * k + 1)]))
            pTouchBubble[std::size_t(count++)] = n;
    return count;
}

// ---- touches

FIELD_TOUCH_STATUS GameProc::CheckTouchBubble(gBubble& pb) {
    const int r = bubbleSize / 2;
    engine::Vec2 p = pb.GetPos();
    // Walls are judged before bubbles and push the shot back to a place that passes the same test,
    // so one contact is not reported twice. With 8 columns the left limit is -144 + 18 + 1 = -125.
    if (p.x - float(r) < float(dispBaseX + 1)) {
        p.x = float(dispBaseX + r + 1);
        pb.SetPos(p);
        return FIELD_TOUCH_STATUS::FIELD_TOUCH_LEFT;
    }
    if (p.x + float(r) > float(dw)) {
        p.x = float(dw - r);
        pb.SetPos(p);
        return FIELD_TOUCH_STATUS::FIELD_TOUCH_RIGHT;
    }
    if (p.y > float(-r))
        return FIELD_TOUCH_STATUS::FIELD_ATTACH;
    const int idx = GetBubbleIndex(&pb);
    if (idx < 0)
        return FIELD_TOUCH_STATUS::FIELD_NO_TOUCH;
    // The neighbours are looked up again only when the shot enters another cell.
    if (idx != pb.shotIdx) {
        CheckNearBubble(idx);
        pb.shotIdx = idx;
    }
    const engine::Vec3 from{p.x, p.y, 0};
    for (const engine::Ref<gBubble>& ref : pTouchBubble) {
        const gBubble* n = ref.get();
        if (!n)
            continue;
        const engine::Vec2 q = n->GetPos();
        const float angle = Global::ArcCalc(from, {q.x, q.y, 0});
        const float ddx = p.x - q.x, ddy = p.y - q.y;
        // Contact needs centres within one bubble width and a neighbour within CHK_DIR_LIMIT of
        // the flight direction, so a shot can slip past bubbles beside or behind it.
        if (std::fabs(angle - pb.barDir) < float(CHK_DIR_LIMIT) && ddx * ddx < float(TOUCH_RANGE) &&
            ddx * ddx + ddy * ddy <= float(TOUCH_RANGE))
            return FIELD_TOUCH_STATUS::FIELD_ATTACH;
    }
    return FIELD_TOUCH_STATUS::FIELD_NO_TOUCH;
}

void GameProc::AddShotBubble(gBubble& b) {
    trgIdx = AddBubble(b);
    pShotBubble = nullptr;
    ChkSurface();
}

// Snaps the bubble to the centre of its cell and releases another one already there. Outside the
// grid the bubble itself is released and a negative index returned, so the caller must not go on
// using it.
int GameProc::AddBubble(gBubble& b) {
    const int idx = GetBubbleIndex(&b);
    if (idx < 0) {
        BubbleRelease(&b);
        return idx;
    }
    if (gBubble* old = at(idx); old && old != &b)
        BubbleRelease(old);
    SetBubblePos(b, idx);
    pBubble[std::size_t(idx)] = &b;
    const int x = idx % fw, y = idx / fw;
    // The bounds have to grow here, or SetBubbleGroup would miss a bubble that opens a new lowest
    // row.
    minIdxX = std::min(minIdxX, x);
    maxIdxX = std::max(maxIdxX, x + 1);
    maxIdxY = std::max(maxIdxY, y + 1);
    b.speed = 0;
    b.status = BUBBLE_ST::BUBBLE_ALIGN;
    b.isJustAddField = true;
    surfaceColNum = 0;
    b.SetImg(b.attr);
    return idx;
}

// ---- groups, bursts and drops

int GameProc::SetBubbleGroup(const gBubble* B) {
    // Labels connected bubbles in one pass, top row first and left to right. Given a bubble, equal
    // colours link and the size of its group is returned. Given null, settled bubbles link
    // whatever their colour, label 0 means hanging from row 0, and the result is 0.
    const bool drop = B == nullptr;
    const auto linked = [&](const gBubble& a, const gBubble& c) { return drop || a.attr == c.attr; };
    int last = -1;
    const int rows = std::min(maxIdxY, fh), columns = std::min(maxIdxX, fw);
    for (int y = 0; y < rows; ++y) {
        int prev = kNoColour;
        const int p = parity(y);
        for (int x = p; x < columns; ++x) {
            gBubble* c = at(x, y);
            if (!settled(c)) {
                prev = kNoColour;
                continue;
            }
            const bool continuesLeft = c->attr == prev || (drop && prev != kNoColour);
            const int ulx = p == 0 ? x : x - 1;
            if (y > 0) {
                gBubble* ul = at(ulx, y - 1);
                // No merge is needed: the left and upper right neighbours both touch the upper
                // left one, so if they link they share its label already.
                if (settled(ul) && linked(*ul, *c)) {
                    c->group = ul->group;
                    prev = c->attr;
                    continue;
                }
                gBubble* ur = ulx + 1 < fw ? at(ulx + 1, y - 1) : nullptr;
                if (ur && linked(*ur, *c)) {
                    if (continuesLeft) {
                        const gBubble* left = at(x - 1, y);
                        const int lg = left ? left->group : ur->group;
                        // Two groups meet and the lower label survives: with 3 on the left and 1
                        // at the upper right, the 3s visited so far become 1. In the drop pass
                        // this preserves 0, so a bubble held from either side stays up.
                        const int f = std::min(lg, ur->group), g = std::max(lg, ur->group);
                        const int here = x + y * fw;
                        for (int i = 0; i < here; ++i)
                            if (gBubble* o = at(i); o && o->group == g)
                                o->group = f;
                        c->group = f;
                    } else {
                        c->group = ur->group;
                        prev = c->attr;
                    }
                    continue;
                }
            }
            if (continuesLeft) {
                if (const gBubble* left = at(x - 1, y))
                    c->group = left->group;
                continue;
            }
            int made = last + 1;
            ++last;
            // Separate runs in row 0 all get label 0 in the drop pass. A lower row must not start
            // with 0, so when row 0 is empty the first label becomes 1. Skipped numbers do not
            // matter, as labels are only compared.
            if (drop && y == 0) {
                made = 0;
            } else if (drop && made == 0) {
                made = 1;
                ++last;
            }
            c->group = made;
            prev = c->attr;
        }
    }
    if (drop)
        return 0;
    int count = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = parity(y); x < columns; ++x)
            if (const gBubble* c = at(x, y); settled(c) && c->group == B->group)
                ++count;
    return count;
}

// Tests each bubble right before the callback and never returns to its cell, so the callback may
// remove the bubble it is given.
template <class F> void GameProc::forSettledBackwards(F&& f) {
    for (int y = std::min(maxIdxY, fh) - 1; y >= 0; --y)
        for (int x = fw - 1; x >= 0; --x)
            if (gBubble* b = at(x, y); settled(b))
                f(*b);
}

void GameProc::DelBubbleByGroup(int group) {
    forSettledBackwards([&](gBubble& b) {
        if (b.group == group)
            DelOneBubble(b.id, 0, false);
    });
}

void GameProc::DropBubbleByGroup() {
    forSettledBackwards([&](gBubble& b) {
        if (b.group != 0)
            DropOneBubble(b.id, 10);
    });
}

namespace {

// The counters a removal raises: bombs and bursts count as deleted, drops as dropped.
void countRemoval(GameProc& f, bool isBomb) {
    if (isBomb) {
        ++f.deleteBubbleNum;
    } else if (f.status == FIELD_STATUS::FIELD_CHK_DELETE || f.status == FIELD_STATUS::FIELD_CHK_CHG) {
        ++f.deleteBubbleNum;
    } else if (f.status == FIELD_STATUS::FIELD_CHK_DROP) {
        ++f.dropBubbleNum;
    }
}

} // namespace

void GameProc::DelOneBubble(int idx, int wait, bool isBomb) {
    gBubble* b = idx >= 0 ? at(idx) : nullptr;
    if (!b)
        return;
    countRemoval(*this, isBomb);
    if (!isBomb && (status == FIELD_STATUS::FIELD_CHK_DELETE || status == FIELD_STATUS::FIELD_CHK_CHG))
        b->score = SCORE_DEL_BUBBLE;
    b->status = BUBBLE_ST::BUBBLE_BUST;
    b->wait = 0;
    (void)wait; // a burst never waits
    engine::Transform* parent = b->transform().parent();
    // Read before the release below, because the burst effect takes over the bubble's place.
    const engine::Vec3 where = b->transform().position();
    if (const engine::Object* burst = world().templatePrototype("game/ball_del")) {
        if (engine::Object* made = world().instantiate(*burst, parent))
            if (auto* del = made->getComponent<DelBubble>())
                del->SetDel(where, {1, 1, 1});
    }
    ++delAllCnt;
    BubbleRelease(b);
    setEmpty(idx);
}

// Takes the bubble out of the grid without releasing it, so it can go on falling. Unlike a burst,
// this leaves delAllCnt alone.
void GameProc::DropOneBubble(int idx, int wait) {
    gBubble* b = idx >= 0 ? at(idx) : nullptr;
    if (!b)
        return;
    countRemoval(*this, false);
    b->status = BUBBLE_ST::BUBBLE_DROP;
    b->wait = float(wait);
    b->dx = 0;
    b->dy = 1;
    b->speed = gBubble::BUBBLE_MOVE_SPEED * puzzle::gameTime(*this);
    // The first drop of a batch brings the count to 1, as FIELD_CHK_DROP starts it at 0.
    if (dropBubbleNum == 1) {
        dropx = b->cpos.x;
        dropy = b->cpos.y;
    }
    setEmpty(idx);
}

// A negative t draws a surface colour for each bubble separately, so they need not turn out alike.
int GameProc::ChgBubbleByAttr(int attr, int t) {
    int count = 0;
    forSettledBackwards([&](gBubble& b) {
        if (b.attr != attr)
            return;
        ChangeBubble(b.id, t < 0 ? GetNextColor() : t);
        ++count;
    });
    return count;
}

int GameProc::DelBubbleByAttr(int attr) {
    int count = 0;
    forSettledBackwards([&](gBubble& b) {
        if (b.attr != attr)
            return;
        DelOneBubble(b.id, 0, false);
        ++count;
    });
    return count;
}

void GameProc::ChangeBubble(int idx, int attr) {
    if (gBubble* b = at(idx))
        b->SetImg(attr);
}

// The maxima are one past the last used index: bubbles across columns 2 to 5 and rows 0 to 3 give
// 2, 6 and 4. An empty field gives fw, 0 and 0.
void GameProc::scanBounds(bool addOnly, bool countSurface) {
    minIdxX = fw;
    maxIdxX = maxIdxY = 0;
    if (countSurface)
        sufaceMax = 0;
    for (int y = fh - 1; y >= 0; --y)
        for (int x = fw - 1; x >= 0; --x) {
            const gBubble* b = at(x, y);
            if (!b)
                continue;
            const bool counts =
                b->status == BUBBLE_ST::BUBBLE_ADD || (!addOnly && b->status == BUBBLE_ST::BUBBLE_ALIGN);
            if (!counts)
                continue;
            minIdxX = std::min(minIdxX, x);
            maxIdxX = std::max(maxIdxX, x + 1);
            maxIdxY = std::max(maxIdxY, y + 1);
            if (countSurface)
                ++sufaceMax;
        }
}

// ---- rows

void GameProc::pushRow(bool refill) {
    for (int x = 0; x < fw; ++x) {
        BubbleRelease(at(x, fh - 1));
        setEmpty(x + (fh - 1) * fw);
    }
    // Works from the bottom up so that each target cell has been emptied already. Bubbles are
    // replaced by copies, so a pointer to a grid bubble taken before this call must not be used
    // after it. A failed copy leaves a gap.
    for (int y = fh - 2; y >= 0; --y)
        for (int x = 0; x < fw; ++x) {
            const int from = x + y * fw, to = from + fw;
            gBubble* old = at(from);
            if (!old)
                continue;
            gBubble* copy = old->RealCopy();
            if (copy)
                copy->id = to;
            pBubble[std::size_t(to)] = copy;
            BubbleRelease(old);
            setEmpty(from);
        }
    minIdxX = 0;
    maxIdxX = fw;
    // The new top row gets the opposite stagger to the one it pushes down; the moved rows keep
    // their x and change only in height.
    gf_ofs = 1 - gf_ofs;
    maxIdxY = std::min(maxIdxY + 1, fh);
    engine::Random& random = world().random();
    const int half = (m_lv / 2) * 5;
    // Colour 5 gets likelier with the level: m_lv 1 gives 1, so only a draw of 0 counts, m_lv 4
    // gives 11, and from m_lv 16 it stays at 40.
    const int threshold = half > 38 ? 40 : half + 1;
    bool special = false;
    for (int x = gf_ofs; x < fw; ++x) {
        const int b = random.Int(0, 102);
        int colour;
        if (b > kSpecialChance && !special) {
            colour = refill ? 6 : 8;
            special = true;
        } else {
            colour = b < threshold ? 5 : random.Int(0, 4);
        }
        gBubble* made = NewBubble(refill ? BUBBLE_ST::BUBBLE_ADD : BUBBLE_ST::BUBBLE_ALIGN, colour, 0);
        if (!made)
            continue;
        SetBubblePos(*made, x);
        pBubble[std::size_t(x)] = made;
    }
    for (int i = fw; i < MAX_BUBBLE; ++i)
        if (gBubble* b = at(i))
            b->SetPos(b->GetPos() - engine::Vec2{0, float(bubblePitch)});
}

// ---- colours

void GameProc::ChkSurface() {
    surfaceCol.fill(0);
    surfaceColNum = 0;
    const auto count = [&](const gBubble& b) {
        if (b.attr >= 0 && b.attr < int(surfaceCol.size()))
            ++surfaceCol[std::size_t(b.attr)];
    };
    const auto coloured = [](const gBubble* b) { return b && b->attr != kNoColour; };
    // x == fw stands for no start found. The lowest coloured bubble in column 0 of an unshifted
    // row is preferred, then the first coloured one in the top row.
    int x = fw, y = 0, d = 0;
    for (int row = fh - 1; row >= 0 && x == fw; --row)
        if (parity(row) == 0 && coloured(at(0, row))) {
            x = 0;
            y = row;
            d = 4;
            count(*at(0, row));
        }
    if (x == fw)
        for (int col = gf_ofs; col < fw; ++col)
            if (coloured(at(col, 0))) {
                x = col;
                y = 0;
                d = 3;
                count(*at(col, 0));
                break;
            }
    for (int step = 1; x < fw && step <= kSurfaceWalkLimit; ++step) {
        d = (d + 1) % 6;
        const auto& pairs = chk_rd[std::size_t(parity(y))];
        const int nx = x + pairs[std::size_t(2 * d)], ny = y + pairs[std::size_t(2 * d + 1)];
        bool moved = false;
        // Places beyond the left or top edge can be walked but add no colour. Reaching column fw
        // ends the walk, except beside a shifted row, where the next direction is tried.
        if (nx < 0 || ny < 0) {
            if (nx >= fw)
                break;
            moved = true;
        } else if (nx == fw) {
            if (ny < 0 || parity(ny) == 0)
                break;
        } else if (nx > fw) {
            break;
        } else if (ny < fh && coloured(at(nx, ny))) {
            count(*at(nx, ny));
            moved = true;
        }
        if (moved) {
            x = nx;
            y = ny;
            // Turns back two directions, so the next try starts one before the direction just
            // taken: after 2 comes 0, then 1. This keeps the walk along the outline.
            d = (d + 4) % 6;
        }
        if (step % 5 == 0 && x >= fw)
            break;
    }
    isNoBlock = false;
    surfaceColNum = int(std::count_if(surfaceCol.begin(), surfaceCol.end(), [](int n) { return n > 0; }));
    // Marks one random colour on a bare field, so there is still a count to draw from.
    if (surfaceColNum == 0) {
        isNoBlock = true;
        ++surfaceCol[std::size_t(world().random().Int(0, GetMaxColor() - 1))];
        surfaceColNum = 1;
    }
}

// Gives 5 up to level 2; level 3 gives 1 + 1 + 4 = 6.
int GameProc::GetMaxColor() const {
    return std::max(level % 2 + level / 2 + 4, 5);
}

int GameProc::GetNextColor() {
    static constexpr std::array<int, 5> kCycle{1, 2, 3, 4, 0};
    const int r = world().random().Int(-65535, 65534);
    // n is 1 to 16, for negative r too, and picks the nth present colour going round the cycle:
    // with 1 and 4 present, n = 3 passes 1, 4, 1 and returns 1.
    const int n = (r & 15) + 1;
    const bool any =
        std::any_of(kCycle.begin(), kCycle.end(), [&](int c) { return surfaceCol[std::size_t(c)] != 0; });
    // The loop below would never end if none of the colours 0 to 4 were present.
    if (!any)
        return world().random().Int(0, GetMaxColor() - 1);
    for (int found = 0, i = 0;; ++i) {
        const int c = kCycle[std::size_t(i % 5)];
        if (surfaceCol[std::size_t(c)] != 0 && ++found == n)
            return c;
    }
}

std::array<int, 2> GameProc::GetNextBubble(int) {
    return {GetNextColor(), kNoColour};
}

// ---- bubbles

gBubble* GameProc::NewBubble(BUBBLE_ST st, int attr, int state) {
    // The bubble becomes a child of the field's transform. Null is returned when the template or
    // its gBubble is missing, so check before using the result.
    const engine::Object* ball = world().templatePrototype("game/ball");
    engine::Object* made = ball ? world().instantiate(*ball, &transform()) : nullptr;
    gBubble* b = made ? made->getComponent<gBubble>() : nullptr;
    if (!b) {
        engine::log::warning("puzzle: the template game/ball makes no bubble");
        return nullptr;
    }
    b->Set(*this, attr, st, state, 0);
    return b;
}

void GameProc::ClearSubBubble() {
    BubbleRelease(pShotBubble.get());
    BubbleRelease(pNextBubble.get());
    pShotBubble = nullptr;
    pNextBubble = nullptr;
}

void GameProc::BubbleRelease(gBubble* pb) const {
    gBubble::BubbleRelease(pb);
}

// A missing object costs only a warning here; callers test for null and carry on without it.
engine::Object* GameProc::layout(const char* name) const {
    engine::Object* found = world().find(name);
    if (!found)
        engine::log::warning(std::string("puzzle: no layout object ") + name);
    return found;
}
