#include "puzzle/gBubble.h"

#include "ClipPlayer.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/Sprite.h"
#include "puzzle/BubbleEffects.h"
#include "puzzle/GameProc.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

void gBubble::Set(GameProc& pField, int a, BUBBLE_ST st, int state, float dir) {
    field = &pField;
    attr = a;
    status = st;
    animNo = a;
    if (auto* sprite = object().getComponent<sprites::Sprite>())
        sprite->size({float(pField.bubbleSize), float(pField.bubbleSize)});
    SetImg(a);
    transform().setParent(&pField.transform(), false);
    transform().setLocalScale({1, 1, 1});
    speed = 0;
    wait = 0;
    addedAttr = 255;
    shotIdx = -1;
    isJustAddField = isAddField = false;
    switch (st) {
    case BUBBLE_ST::BUBBLE_NEXT:
        if (engine::Object* next = world().find("nextpos")) {
            transform().setParent(&next->transform(), false);
            transform().setLocalPosition({0, 0, 0});
            transform().setLocalScale({0.5f, 0.5f, 1});
        }
        pField.pNextBubble = this;
        break;
    case BUBBLE_ST::BUBBLE_SHOT_WAIT:
    case BUBBLE_ST::BUBBLE_SHOT_OK:
        BubbleSetArrowDir(dir);
        PrepareShoot();
        pField.pShotBubble = this;
        break;
    case BUBBLE_ST::BUBBLE_ALIGN:
    case BUBBLE_ST::BUBBLE_ADD:
        if (state > 0)
            pField.AddBubble(*this);
        isJustAddField = true;
        break;
    default:
        break;
    }
}

void gBubble::SetImg(int v) {
    attr = animNo = v;
    puzzle::playClip(object(), "an_ballplay_" + std::to_string(v));
}

void gBubble::placeAt(engine::Vec2 local) {
    transform().setLocalPosition({local.x, local.y, 0});
}

void gBubble::SetPos(engine::Vec2 v) {
    cpos = v;
    placeAt(v);
}

void gBubble::BubbleSetArrowDir(float dir) {
    const double radians = double(dir) * std::numbers::pi / 180;
    dx = float(std::sin(radians));
    dy = float(std::cos(radians));
    barDir = dir;
}

void gBubble::PrepareShoot() {
    if (status == BUBBLE_ST::BUBBLE_NEXT)
        status = BUBBLE_ST::BUBBLE_SHOT_WAIT;
    if (auto* animation = object().getComponent<engine::Animation>())
        animation->stop();
    wait = 0;
    if (engine::Object* head = world().find("shoterhead")) {
        const engine::Vec3 at = head->transform().position();
        transform().setPosition({at.x, at.y, BUBBLEZ});
    }
    const engine::Vec3 local = transform().localPosition();
    cpos = {local.x, local.y};
}

void gBubble::Change(BUBBLE_ST st, int state) {
    (void)state;
    status = st;
    speed = 0;
    score = 0;
    wait = 0;
    addedAttr = 255;
    shotIdx = -1;
    animNo = attr;
    isJustAddField = isAddField = false;
    GameProc* f = field.get();
    if (f)
        transform().setParent(&f->transform(), true);
    transform().setLocalScale({1, 1, 1});
    switch (st) {
    case BUBBLE_ST::BUBBLE_SHOT_WAIT:
    case BUBBLE_ST::BUBBLE_SHOT_OK:
        PrepareShoot();
        if (f)
            f->pShotBubble = this;
        break;
    case BUBBLE_ST::BUBBLE_NEXT:
        if (engine::Object* next = world().find("nextpos")) {
            const engine::Vec3 at = next->transform().position();
            transform().setPosition({at.x, at.y, BUBBLEZ});
        }
        if (f)
            f->pNextBubble = this;
        break;
    case BUBBLE_ST::BUBBLE_ALIGN:
        isJustAddField = true;
        break;
    default:
        break;
    }
}

void gBubble::BubbleShoot() {
    status = BUBBLE_ST::BUBBLE_MOVE;
    wait = 0;
    speed = BUBBLE_MOVE_SPEED * puzzle::gameTime(*this);
}

gBubble* gBubble::RealCopy() const {
    const engine::Object* ball = world().templatePrototype("game/ball");
    engine::Object* made = ball ? world().instantiate(*ball, transform().parent()) : nullptr;
    gBubble* copy = made ? made->getComponent<gBubble>() : nullptr;
    if (!copy)
        return nullptr;
    copy->field = field;
    copy->attr = attr;
    copy->status = status;
    copy->cpos = cpos;
    copy->dx = dx;
    copy->dy = dy;
    copy->barDir = barDir;
    copy->group = group;
    copy->id = id;
    if (auto* mine = object().getComponent<sprites::Sprite>())
        if (auto* theirs = made->getComponent<sprites::Sprite>())
            theirs->size({mine->width(), mine->height()});
    copy->SetImg(attr);
    made->transform().setLocalPosition(transform().localPosition());
    made->transform().setLocalScale({1, 1, 1});
    return copy;
}

void gBubble::BubbleRelease(gBubble* pb) {
    if (pb)
        pb->world().destroy(pb->object());
}

void gBubble::Update() {
    switch (status) {
    case BUBBLE_ST::BUBBLE_SHOT_OK:
        BubbleShoot();
        break;
    case BUBBLE_ST::BUBBLE_MOVE:
        fly();
        break;
    case BUBBLE_ST::BUBBLE_DROP:
        fall();
        break;
    case BUBBLE_ST::BUBBLE_ADD:
        if (GameProc* f = field.get()) {
            placeAt({cpos.x, cpos.y + f->down_y});
            if (f->down_y < 1) {
                status = BUBBLE_ST::BUBBLE_ALIGN;
                placeAt(cpos);
            }
        }
        break;
    default:
        break;
    }
}

void gBubble::fly() {
    GameProc* f = field.get();
    if (!f)
        return;
    float rest = BUBBLE_MOVE_SPEED * puzzle::gameTime(*this);
    speed = rest;
    while (rest > 0) {
        const float step = std::min(rest, 1.0f);
        SetPos(cpos + engine::Vec2{dx, dy} * step);
        const FIELD_TOUCH_STATUS touch = f->CheckTouchBubble(*this);
        if (touch == FIELD_TOUCH_STATUS::FIELD_ATTACH) {
            f->AddShotBubble(*this);
            speed = 0;
            const bool nextToBomb =
                std::any_of(f->pTouchBubble.begin(), f->pTouchBubble.end(),
                            [](const engine::Ref<gBubble>& n) { return n && n->attr == 8; });
            status = nextToBomb ? BUBBLE_ST::BUBBLE_BUST : BUBBLE_ST::BUBBLE_ALIGN;
            f->status = FIELD_STATUS::FIELD_CHK_DELETE;
            return;
        }
        if (touch == FIELD_TOUCH_STATUS::FIELD_TOUCH_LEFT || touch == FIELD_TOUCH_STATUS::FIELD_TOUCH_RIGHT) {
            dx = -dx;
            barDir = -barDir;
            return;
        }
        rest -= 1;
    }
}

void gBubble::fall() {
    speed = BUBBLE_MOVE_SPEED * puzzle::gameTime(*this);
    cpos.y -= speed * dy;
    placeAt(cpos);
    if (cpos.y <= kDropEnd) {
        object().addComponent<DownBubble>().Del();
        status = BUBBLE_ST::BUBBLE_BUST;
    }
}
