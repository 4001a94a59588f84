// Pointer callbacks: a press over a collider reaches that object; the release reaches it wherever it is.
#include "platform/engine/Camera.h"
#include "platform/engine/Physics.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

class Button : public Component {
public:
    std::vector<std::string> events;

protected:
    void OnPointerDown() override { events.push_back("down"); }
    void OnPointerUp() override { events.push_back("up"); }
};

class Pointer : public ::testing::Test {
protected:
    testkit::TestWorld kit;
    World& world = kit.world();

    void SetUp() override {
        // One world unit per pixel, origin at the screen centre (160, 240).
        Object& cam = world.createObject("ui camera");
        cam.transform().setPosition({0, 0, -10});
        Camera& c = cam.addComponent<Camera>();
        c.orthographic = true;
        c.orthographicSize = 240;
    }
    Button& button(const char* name, Vec3 at, Vec3 size) {
        Object& o = world.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = size;
        return o.addComponent<Button>();
    }
};

TEST_F(Pointer, PressAndReleaseReachTheObjectUnderThePress) {
    Button& ok = button("ok", {0, 0, 0}, {100, 50, 1});
    Button& other = button("other", {0, 150, 0}, {100, 50, 1});
    kit.step();

    kit.press({170, 250}); // 10 right and 10 up of the centre: on "ok"
    kit.step();
    EXPECT_EQ(ok.events, (std::vector<std::string>{"down"}));
    kit.moveTo({160, 390}); // over "other" when released
    kit.release();
    kit.step();
    EXPECT_EQ(ok.events, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(other.events.empty());

    kit.tap({10, 10}); // nothing there
    EXPECT_EQ(ok.events.size(), 2u);
    EXPECT_TRUE(other.events.empty());
}

TEST_F(Pointer, NearestColliderWinsAndInactiveOnesAreIgnored) {
    Button& back = button("back", {0, 0, 5}, {100, 100, 1});
    Button& front = button("front", {0, 0, 0}, {100, 100, 1});
    kit.step();
    kit.tap({160, 240});
    EXPECT_EQ(front.events.size(), 2u);
    EXPECT_TRUE(back.events.empty());

    front.object().setActive(false);
    kit.tap({160, 240});
    EXPECT_EQ(back.events, (std::vector<std::string>{"down", "up"}));
}

} // namespace
} // namespace engine
