/*
 * Runs a popup from zoom-in to deletion. Start hands over to open(), which finds a camera, drops
 * the scale to zero, lays a backdrop and lets Init pause the application and start the zoom. From
 * then on AfterUpdate drives it: zoomStep moves the scale toward mScale, and a press is raycast
 * and passed to tapped. Exit does not delete anything; it makes zero the new target, and zoomStep
 * calls Del once the popup has shrunk enough.
 */
#include "popups/BasicPopup.h"

#include "AppData.h"
#include "app/Global.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"

#include <algorithm>
#include <cmath>

namespace popups::detail {

// The search includes inactive sprites, so a caption that is hidden now already has the right font
// when it is shown later.
void applyAppFont(engine::Object& root) {
    MainData* main = appData(root.world());
    if (!main)
        return;
    for (sprites::TextSprite* text : root.getComponentsInChildren<sprites::TextSprite>(true))
        main->SetFont(*text);
}

} // namespace popups::detail

using popups::detail::appData;

namespace {

constexpr float kZoomRate = 8;     // the zoom's interpolation factor per second of frame time
constexpr float kZoomSnap = 0.1f;  // within this of the target x scale the zoom ends there
// Closing aims at zero, so the snap above sets the scale to 0 as soon as x is under 0.1, and the
// same zoomStep call then finds y below this limit.
constexpr float kGoneScale = 0.1f; // a closing popup below this y scale is deleted
constexpr float kBackdropDepth = 0.5f;

void playOk(engine::World& world) {
    if (MainData* main = appData(world))
        main->PlayClip(nullptr, "sound/ok");
}

void setTimeScale(engine::World& world, float scale) {
    if (MainData* main = appData(world))
        main->TimeScale = scale;
}

} // namespace

// evt_start and evt_end are left out of the list, so a copy does not take over the handlers
// attached to its source.
BasicPopup::BasicPopup(const BasicPopup& other)
    : engine::Copyable<BasicPopup>(other), id(other.id), bExit(other.bExit), bActive(other.bActive),
      mScale(other.mScale), black(other.black), exit(other.exit), cam(other.cam), target(other.target),
      targetFname(other.targetFname) {}

// cam is not remapped because open() looks the camera up again when the copy starts.
void BasicPopup::remapReferences(const engine::CopyMap& map) {
    black = map.remap(black);
    exit = map.remap(exit);
    target = map.remap(target);
}

void BasicPopup::Start() {
    open();
    applyFonts();
}

// Takes the first orthographic camera in the world's order. With none, cam stays null and
// GetClickedObject reports no hit.
void BasicPopup::findCamera() {
    cam = nullptr;
    for (engine::Camera* c : world().cameras())
        if (c->orthographic) {
            cam = c;
            break;
        }
}

// The smaller aspect factor is used for both axes, so the popup keeps its proportions and fits the
// tighter one: factors 1.2 and 0.9 give a target of 0.9 by 0.9. Without MainData the target is 1.
void BasicPopup::prepareZoom() {
    bExit = false;
    const float z = transform().localScale().z;
    transform().setLocalScale({0, 0, z});
    const MainData* main = appData(world());
    const float s = main ? std::min(main->aspect_xx, main->aspect_xy) : 1.0f;
    mScale = {s, s, z};
}

// bActive is what sets zoomStep going. prepareZoom has left the scale at zero, so without this
// flag the popup would stay invisible.
void BasicPopup::pause() {
    setTimeScale(world(), 0);
    playOk(world());
    bActive = true;
}

// The order matters: Init comes last because it fires evt_start, and handlers should find the
// camera, the target scale and the backdrop in place.
void BasicPopup::open() {
    findCamera();
    prepareZoom();
    SetBlack(transform().position());
    Init();
}

void BasicPopup::applyFonts() {
    popups::detail::applyAppFont(object());
}

void BasicPopup::SetBlack(engine::Vec3 pos) {
    black = makeBackdrop("ui/black", pos);
}

// The backdrop becomes a sibling of the popup, not a child, so it covers the screen at once
// instead of growing with the zoom. For the same reason Del has to destroy it separately. Returns
// null when nothing could be instantiated from the path.
engine::Object* BasicPopup::makeBackdrop(std::string_view path, engine::Vec3 pos) {
    engine::Object* made = world().instantiate(path);
    if (!made)
        return nullptr;
    made->transform().setParent(transform().parent(), false);
    made->transform().setPosition({pos.x, pos.y, pos.z + kBackdropDepth});
    const MainData* main = appData(world());
    made->transform().setLocalScale({main ? main->aspect_xx : 1.0f, main ? main->aspect_xy : 1.0f, 1.0f});
    return made;
}

void BasicPopup::Init() {
    pause();
    evt_start(object());
}

// Can be called in the middle of the opening zoom: the scale then turns back from wherever it is.
// The time scale returns to 1 here, before the popup has finished shrinking.
void BasicPopup::Exit() {
    setTimeScale(world(), 1);
    playOk(world());
    bActive = true;
    mScale = {0, 0, 0};
    bExit = true;
}

// The guard keeps evt_end from firing again for an object already being destroyed. The event goes
// out before the destroy calls, so its handlers still get a live object.
void BasicPopup::Del() {
    if (object().isDestroying())
        return;
    evt_end(object());
    if (engine::Object* b = black.get())
        world().destroy(*b);
    world().destroy(object());
}

// The tapped object receives the message with this popup's object as its argument; an object that
// does not handle it is no error.
void BasicPopup::Click(engine::Object& go) {
    go.sendMessage("Click", engine::Ref<engine::EngineObject>(&object()),
                   engine::SendOptions::DontRequireReceiver);
}

void BasicPopup::ClickExit(engine::Object&) {}

void BasicPopup::SetCancelable(bool isCancel) {
    if (engine::Object* e = exit.get())
        e->setActive(isCancel);
}

// Unlike makeBackdrop's, this one is a child, so it scales with the popup. It is not kept in
// black.
void BasicPopup::AddBlack() {
    engine::Object* made = world().instantiate("ui/black");
    if (!made)
        return;
    made->setName("black");
    made->transform().setParent(&transform(), false);
    made->transform().setPosition(transform().position() + engine::Vec3{0, 0, 0.1f});
}

void BasicPopup::AddText(sprites::TextSprite& text, std::string_view v, engine::Vec3 localpos, float w) {
    // The text's own scale stays relative to the popup's.
    text.transform().setParent(&transform(), false);
    text.transform().setPosition(localpos);
    if (MainData* main = appData(world()))
        main->SetFont(text);
    SetText(text, v, w);
}

// Keeps the text within 90% of the panel and starts it at the left and near the top. For a panel
// 300 by 200 and w = 280, w becomes 270 and the position is (-135, 90). Without a panel both
// measures are 0, and a positive w is cut to 0.
void BasicPopup::AddText(sprites::TextSprite& text, std::string_view v, float w) {
    const sprites::BorderedSprite* p = panel();
    const float width = p ? p->width() : 0;
    const float height = p ? p->height() : 0;
    w = std::min(w, 0.9f * width);
    text.transform().setParent(&transform(), false);
    text.transform().setLocalPosition({-w / 2, 0.9f * height / 2, -1});
    if (MainData* main = appData(world()))
        main->SetFont(text);
    SetText(text, v, w);
}

void BasicPopup::SetText(sprites::TextSprite& text, std::string_view v, float w) {
    text.text(std::string_view());
    Global::Make(text, v, w);
}

float BasicPopup::CalcWidth(sprites::TextSprite& text) {
    return Global::CalcWidth(text);
}

// hit is written only when the ray meets something; on null the caller's value is unchanged.
engine::Object* BasicPopup::GetClickedObject(engine::RaycastHit& hit, engine::Vec2 pos) {
    const engine::Camera* c = cam.get();
    if (!c)
        return nullptr;
    auto found = engine::physics::raycast(world(), c->screenPointToRay(pos));
    if (!found)
        return nullptr;
    hit = *found;
    return hit.object;
}

void BasicPopup::Select(std::string_view) {}

bool BasicPopup::zoomStep() {
    engine::Transform& t = transform();
    if (bActive) {
        const float dt = world().time().deltaTime;
        // The step is a fraction of the remaining way, 8 * dt, so the zoom slows down near its
        // end: at 0.02 s a frame the factor is 0.16. The snap below is needed because such steps
        // alone would not land exactly on the target.
        const engine::Vec3 s = engine::math::slerp(t.localScale(), mScale, kZoomRate * dt);
        if (std::abs(s.x - mScale.x) < kZoomSnap) {
            t.setLocalScale(mScale);
            bActive = false;
        } else {
            t.setLocalScale({s.x, s.y, 1});
        }
    }
    if (bExit && t.localScale().y < kGoneScale) {
        Del();
        return true;
    }
    return false;
}

bool BasicPopup::pressedThisFrame() const {
    const engine::Input& in = world().input();
    return in.buttonDown(0) && !in.pressTakenByUi();
}

engine::Object* BasicPopup::pointerHit() {
    engine::RaycastHit hit;
    return GetClickedObject(hit, world().input().pointer());
}

// With no exit button wired, exit.get() is null and every hit goes to Click.
void BasicPopup::tapped(engine::Object& hit) {
    if (&hit != exit.get()) {
        Click(hit);
        return;
    }
    ClickExit(hit);
    if (auto* animation = hit.getComponent<sprites::SpriteAnimation>())
        animation->stop();
    Exit();
}

// A true result from zoomStep means Del has run, so the frame must end there. The child test drops
// hits on objects that belong to something else in the world.
void BasicPopup::AfterUpdate() {
    if (zoomStep() || !pressedThisFrame())
        return;
    engine::Object* hit = pointerHit();
    if (hit && hit->transform().isChildOf(transform()))
        tapped(*hit);
}

sprites::BorderedSprite* BasicPopup::panel() const {
    return object().getComponent<sprites::BorderedSprite>();
}
