// TestEffects.h — the small effects of the test screens, placed by screen layouts: a marker that travels
// between points (spark), a floating text that follows its parent's x for a while (fx_chatbox), and the
// player's skill table (Player, no behaviour). Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Object;
}
namespace sprites {
class TextSprite;
}

// Moves toward its points by spherical interpolation each frame: with none toward (0, 0, 500) at 2 × the
// smoothed frame time, with one toward it at the frame time, with more toward point `select` at the frame
// time × their number, going on to the next once closer than 10.
class spark : public engine::Component {
public:
    static constexpr float kReach = 10;
    int select = 0;
    std::vector<engine::Vec3> pos;

    void init();
    // Plays "sound/select" and adds a point.
    void AddPos(engine::Vec3 v);

protected:
    void Start() override { pos.clear(); }
    void Update() override;
};

// Follows its parent's x (keeping its own y and depth) until `time` seconds of game time have passed or
// the parent is gone, then destroys itself. It detaches at start and takes the main camera's rotation.
class fx_chatbox : public engine::Component {
public:
    engine::Ref<sprites::TextSprite> text;
    float time = 1;
    engine::Ref<engine::Object> papa;

    void SetTime(float t) { time = t; }
    void SetText(const std::string& t);
    void Del();

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
};

class Player : public engine::Component {
public:
    std::array<int, 10> skill{};
};
