// UiWorld.h — a headless world for the UI framework's tests: a 320 × 480 screen, an orthographic UI camera
// of the design's size (one world unit per pixel, origin at the screen's centre) carrying the UI manager,
// controls made by name, and pointer input given in design points (origin at the centre, y up).
//
//   UiWorld ui;
//   ui.build([&] { button = &ui.add<qz2D::qzUIButton>("ok", nullptr, {0, 0}, {100, 40}); });
//   ui.mouseTo({0, 0}); ui.mouseDown(); ui.step();
//
// Records: listen(control, slot) appends "<object>.<slot>" to `events` each time the slot's dispatch
// reaches the control in its target phase.
#pragma once

#include "framework/ui/qzUIControl.h"
#include "framework/ui/qzUIMng.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Device.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TestKit.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zel::test {

class UiWorld {
public:
    explicit UiWorld(engine::Platform platform = engine::Platform::Desktop) {
        world().setScreenSize(320, 480);
        world().device().setPlatform(platform);
    }

    engine::World& world() { return kit.world(); }
    qz2D::qzUIMng& mng() { return *mng_; }

    // Makes the scene in one build with the camera and the manager, so Init sees every control.
    void build(const std::function<void()>& make) {
        world().build([&] {
            engine::Object& cam = world().createObject("UICamera");
            cam.transform().setPosition({0, 0, -10});
            auto& camera = cam.addComponent<engine::Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 240;
            mng_ = &cam.addComponent<qz2D::qzUIMng>();
            if (make)
                make();
        });
    }

    // An object at the local position `at` below `parent` (the root when none) with a control T sized
    // `size` around its origin.
    template <class T> T& add(std::string name, engine::Object* parent, engine::Vec2 at, engine::Vec2 size) {
        engine::Object& o = world().createObject(std::move(name), parent ? &parent->transform() : nullptr);
        o.transform().setLocalPosition({at.x, at.y, 0});
        T& c = o.addComponent<T>();
        c.width(size.x);
        c.height(size.y);
        return c;
    }

    // ---- input, seen in the next step
    static engine::Vec2 screen(engine::Vec2 design) { return {design.x + 160, design.y + 240}; }
    void mouseTo(engine::Vec2 design) { world().input().setPointer(screen(design)); }
    void mouseDown(int button = 0) { world().input().pressButton(button); }
    void mouseUp(int button = 0) { world().input().releaseButton(button); }
    void wheel(float delta) { world().input().addWheel(delta); }
    // One finger this frame, at a design point, moved by `delta` pixels since the last frame.
    static engine::Touch finger(int id, engine::Vec2 design, engine::TouchPhase phase,
                                engine::Vec2 delta = {0, 0}) {
        return engine::Touch{id, screen(design), delta, phase};
    }
    void touches(std::vector<engine::Touch> list) { world().input().setTouches(std::move(list)); }
    void step(int frames = 1) { kit.step(frames); }

    // ---- records
    std::vector<std::string> events;
    void listen(qz2D::qzUIControl& c, std::string slot) {
        const std::string entry = c.object().name() + "." + slot;
        c.AddEventListener(slot, qz2D::qzUIEventFunc([this, entry](qz2D::qzUIEvent& e) {
                               if (e.eventPhase == qz2D::qzUIEventPhase::Target)
                                   events.push_back(entry);
                           }));
    }
    void listenAll(qz2D::qzUIControl& c) {
        for (std::string_view slot : c.GetEventNames())
            listen(c, std::string(slot));
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }

    engine::testkit::TestWorld kit;

private:
    qz2D::qzUIMng* mng_ = nullptr;
};

} // namespace zel::test
