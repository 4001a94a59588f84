// GItem.cpp — an item on the ground.
#include "runner/GItem.h"

#include "app/MainData.h"
#include "framework/render/qzSpriteBase.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "runner/GameMain2.h"
#include "runner/Land.h"
#include "runner/WorldLayer.h"

namespace {

// Switches both the sprite component and the picture it draws, which may be absent.
void setSpriteShown(sprites::Sprite* s, bool shown) {
    if (!s)
        return;
    s->setEnabled(shown);
    if (qz2D::qzSpriteBase* drawn = s->sprite())
        drawn->setEnabled(shown);
}

} // namespace

void GItem::Start() {
    if (engine::Object* s = skull.get())
        s->setActive(false);
    // Both lookups must come before show(), which reads exa and spr. The first kind shown is the
    // type the item already holds; nothing is drawn at random until Del.
    exa = object().getComponent<sprites::SpriteAnimation>();
    spr = object().getComponent<sprites::Sprite>();
    show();
}

void GItem::Update() {
    const MainData* main = MainData::Handle();
    const Land* ground = land.get();
    const float gameDelta = main ? main->TimeDelta : 0;
    // The item moves back by the ground's current speed, so it stops when the ground stops: at
    // 1000 units/s a 0.02 s frame moves it 20 units.
    if (ground)
        transform().translate({0, 0, -ground->speed * gameDelta}, engine::Space::Self);
    if (const engine::Camera* cam = gameCam.get())
        if (transform().position().z < cam->transform().position().z)
            Del();
}

void GItem::Set() {
    const runner::ItemDraw draw = runner::drawItem(world().random());
    type = draw.type;
    // A skull draws -1 and leaves the old frame number in place; show() doesn't use it for a
    // skull.
    if (draw.subid >= 0)
        subid = draw.subid;
    if (type == GITEMTYPE::SKULL)
        if (MainData* main = MainData::Handle())
            main->PlayClip(nullptr, "sound/gm03");
    show();
}

// The skull child and the item's own sprite are never shown together. The frame is set only for
// the other kinds, as subid is stale while the item is a skull.
void GItem::show() {
    const bool isSkull = type == GITEMTYPE::SKULL;
    if (engine::Object* s = skull.get())
        s->setActive(isSkull);
    setSpriteShown(spr.get(), !isSkull);
    if (!isSkull)
        if (sprites::SpriteAnimation* a = exa.get())
            a->setFrame(subid, "an_gitems");
}

void GItem::burst(const engine::Camera* ui) {
    // The burst is drawn by the interface over the item's place on screen: its sizes are pixels, which in
    // the world would shrink to dots with the distance.
    const engine::Camera* view = gameCam.get();
    engine::Vec3 at = transform().position();
    int layer = object().layer();
    // Without both cameras the burst falls back to the item's own world place and layer.
    if (view && ui) {
        engine::Vec3 screen = view->worldToScreenPoint(at);
        // The item's distance is replaced by one just beyond the interface camera's near plane, so
        // a far item's burst is not placed far away.
        screen.z = ui->nearClipPlane + 10;
        at = ui->screenToWorldPoint(screen);
        layer = ui->object().layer();
    }
    if (engine::Object* fx = world().instantiate("fx/menu_fx", at))
        runner::putOnLayer(*fx, layer);
}

void GItem::Del() {
    // The place is drawn before Set draws the kind. Swapping the two would change the run a seeded
    // world plays.
    const engine::Vec3 place = runner::respawnPlace(world().random());
    rz = place.z;
    transform().setPosition(place);
    Set();
}

// The burst comes first because Del moves the item away. The meters go through a plain copy and
// must be written back before GameOver, which stores hp for the next screen.
void GItem::Eat(GameMain2& pm) {
    burst(pm.miniCam.get());
    runner::RunMeters meters{pm.hp, pm.mp, pm.isDoll};
    const GITEMTYPE eaten = type;
    const runner::ItemOutcome out = runner::eatItem(eaten, subid, meters, world().random());
    pm.hp = meters.hp;
    pm.mp = meters.mp;
    pm.isDoll = meters.isDoll;
    if (out.dollChanged)
        if (engine::Object* doll = pm.mDoll.get() ? &pm.mDoll->object() : nullptr)
            doll->setActive(pm.isDoll);
    // Only the current speed drops; the target stays, so the ground picks up again from 0 in the
    // following Run calls.
    if (out.stopsGround)
        if (Land* ground = land.get())
            ground->speed = 0;
    MainData* main = MainData::Handle();
    if (main && out.money > 0)
        main->AddMovey(float(out.money));
    if (main && !out.sound.empty())
        main->PlayClip(nullptr, out.sound);
    // The item is re-spawned even when the run ends, and type and subid now describe the new item.
    // The effects still to apply come from out.
    Del();
    if (out.endsRun) {
        // The running screen ends the run, as the one that collected the item would.
        GameMain2* running = GameMain2::H();
        (running ? *running : pm).GameOver();
    }
}
