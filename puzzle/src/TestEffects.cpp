#include "puzzle/TestEffects.h"

#include "app/MainData.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "puzzle/GameProc.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace {

// Spherical interpolation of positions as vectors from the origin: direction turned, length blended.
engine::Vec3 slerp(engine::Vec3 a, engine::Vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f)
        return a + (b - a) * t;
    const engine::Vec3 na = a / la, nb = b / lb;
    const float cosine = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    engine::Vec3 dir;
    if (angle < 1e-4f) {
        dir = glm::normalize(na + (nb - na) * t);
    } else {
        dir = (na * std::sin((1 - t) * angle) + nb * std::sin(t * angle)) / std::sin(angle);
    }
    return dir * (la + (lb - la) * t);
}

} // namespace

void spark::init() {
    select = 0;
    pos.clear();
}

void spark::AddPos(engine::Vec3 v) {
    if (MainData* main = MainData::Handle())
        main->PlayClip(nullptr, "sound/select");
    pos.push_back(v);
}

void spark::Update() {
    const float t = world().time().smoothDeltaTime;
    const engine::Vec3 here = transform().position();
    if (pos.empty()) {
        transform().setPosition(slerp(here, {0, 0, 500}, 2 * t));
        return;
    }
    if (pos.size() == 1) {
        transform().setPosition(slerp(here, pos.front(), t));
        return;
    }
    const engine::Vec3 target = pos[std::size_t(select) % pos.size()];
    const engine::Vec3 moved = slerp(here, target, t * float(pos.size()));
    transform().setPosition(moved);
    if (glm::length(moved - target) < kReach)
        select = (select + 1) % int(pos.size());
}

void fx_chatbox::OnCreate() {
    if (sprites::TextSprite* t = text.get())
        if (MainData* main = MainData::Handle())
            main->SetFont(*t);
}

void fx_chatbox::Start() {
    if (engine::Transform* parent = transform().parent())
        papa = &parent->object();
    transform().setParent(nullptr, true);
    if (engine::Camera* camera = world().mainCamera())
        transform().setRotation(camera->transform().rotation());
}

void fx_chatbox::SetText(const std::string& t) {
    if (sprites::TextSprite* sprite = text.get())
        sprite->text(std::string_view(t));
}

void fx_chatbox::Del() {
    world().destroy(object());
}

void fx_chatbox::Update() {
    engine::Object* parent = papa.get();
    if (!parent) {
        Del();
        return;
    }
    const engine::Vec3 here = transform().position();
    transform().setPosition({parent->transform().position().x, here.y, here.z});
    time -= puzzle::gameTime(*this);
    if (time < 0)
        Del();
}
