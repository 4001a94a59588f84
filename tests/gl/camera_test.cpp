// Cameras: viewports in screen pixels from the bottom left, drawing in depth order, what each clear flag
// keeps, and culling by layer.
#include "platform/engine/Object.h"
#include "support/GlContext.h"

#include <string>
#include <vector>

namespace gltest {
namespace {

using engine::CameraClear;
using engine::Color;
using engine::Rect;
using engine::Vec2;

using GlCameras = GlTest;

// The probe points are fixed pixel numbers while the viewports are fractions of the window. (56,
// 32) has to fall in the right half and (60, 60) in the top right quarter-size corner, so a change
// of kSize means choosing these points again.
TEST_F(GlCameras, EachViewportShowsItsOwnClearColour) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    struct Case {
        const char* what;
        Rect first, second;
        Vec2 inFirst, inSecond; // pixels
    };
    const std::vector<Case> cases = {
        {"left and right", {0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, {8, 32}, {56, 32}},
        {"bottom and top", {0, 0, 1, 0.5f}, {0, 0.5f, 1, 0.5f}, {32, 8}, {32, 56}},
        {"corner over the whole", {0, 0, 1, 1}, {0.75f, 0.75f, 0.25f, 0.25f}, {8, 8}, {60, 60}},
    };
    // Each case starts from freshWorld(), since a camera left over from the case before could
    // paint over the pixels read here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        orthoCamera(world(), red, c.first, 0);
        // Depth 1 puts the green camera after the red one. That matters only in the last case,
        // where the viewports overlap and green has to end up on top in its corner.
        orthoCamera(world(), green, c.second, 1);
        frame();
        EXPECT_TRUE(near(pixel(int(c.inFirst.x), int(c.inFirst.y)), red));
        EXPECT_TRUE(near(pixel(int(c.inSecond.x), int(c.inSecond.y)), green));
    }
}

TEST_F(GlCameras, HigherDepthDrawsLaterWhateverTheEnablingOrder) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    struct Case {
        float depthRed, depthGreen;
        Color expected;
    };
    // Both cameras clear the whole window, so the centre pixel tells which one drew last. Red is
    // added last in every case, so if the order of adding decided, the two cases that expect green
    // would show red.
    for (const Case& c : {Case{0, 1, green}, Case{1, 0, red}, Case{-5, 5, green}, Case{5, -5, red}}) {
        SCOPED_TRACE(testing::Message() << "red " << c.depthRed << ", green " << c.depthGreen);
        freshWorld();
        orthoCamera(world(), green, {0, 0, 1, 1}, c.depthGreen);
        orthoCamera(world(), red, {0, 0, 1, 1}, c.depthRed);
        frame();
        EXPECT_TRUE(near(pixel(kSize / 2, kSize / 2), c.expected));
    }
}

TEST_F(GlCameras, ClearFlagsDecideWhatTheLaterCameraKeeps) {
    // The first camera sees layer 1 with a near red quad; the second sees layer 2 with a far blue quad over
    // the same place. Outside the quads each pixel shows whichever background survived.
    const Color firstBackground{0.2f, 0.2f, 0.2f, 1}, secondBackground{0, 0.5f, 0, 1};
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    struct Case {
        CameraClear flags;
        Color onQuads, outside;
    };
    // The second camera differs between cases only in its flags. The pixel on the quads tells
    // whether depth was cleared, and the pixel outside tells whether colour was, so each of the
    // three flags gives a different pair.
    const std::vector<Case> cases = {
        {CameraClear::SolidColor, blue, secondBackground},
        {CameraClear::DepthOnly, blue, firstBackground}, // depth cleared: far blue draws over near red
        {CameraClear::Nothing, red, firstBackground},    // depth kept: far blue fails against near red
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clear flags " << int(c.flags));
        freshWorld();
        // Layer n is bit n of the mask, so 1u << 1 admits layer 1 alone. Each camera therefore
        // draws one quad, and the two quads can meet only through the depth left in the buffer.
        orthoCamera(world(), firstBackground, {0, 0, 1, 1}, 0).cullingMask = 1u << 1;
        auto& second = orthoCamera(world(), secondBackground, {0, 0, 1, 1}, 1);
        second.cullingMask = 1u << 2;
        second.clearFlags = c.flags;
        // A larger z is farther from the camera: red at 1 is in front of blue at 5. Swapping them
        // would let blue pass the depth test in all three cases, and DepthOnly could no longer be
        // told from Nothing on the quads.
        drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Texture", red), {0, 0, 1}, 1);
        drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Texture", blue), {0, 0, 5}, 2);
        frame();
        EXPECT_TRUE(near(pixelAt({0, 0}), c.onQuads));
        EXPECT_TRUE(near(pixelAt({0.9f, 0.9f}), c.outside));
    }
}

TEST_F(GlCameras, DrawsOnlyTheLayersInItsCullingMask) {
    const Color white = Color::white(), background{0, 0, 0.4f, 1};
    struct Case {
        std::uint32_t mask;
        int layer;
        bool seen;
    };
    // The masks cover both ends of the range, layers 0 and 31, a single bit with a neighbour it
    // must refuse, a single missing bit with a neighbour it must admit, and an empty mask that
    // sees nothing.
    const std::vector<Case> cases = {
        {~0u, 0, true},         {~0u, 31, true},       {1u << 3, 3, true}, {1u << 3, 4, false},
        {~(1u << 5), 5, false}, {~(1u << 5), 6, true}, {0u, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mask " << std::hex << c.mask << std::dec << ", layer " << c.layer);
        freshWorld();
        orthoCamera(world(), background).cullingMask = c.mask;
        drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Texture"), {0, 0, 0}, c.layer);
        frame();
        // The material is given no colour and draws white, so a culled quad shows up as the dark
        // blue background instead.
        EXPECT_TRUE(near(pixelAt({0, 0}), c.seen ? white : background));
    }
}

TEST_F(GlCameras, DisabledCamerasAndRenderersDrawNothing) {
    struct Case {
        const char* what;
        bool cameraEnabled, rendererEnabled, objectActive;
        Color expected; // at the quad
    };
    const Color background{0.5f, 0, 0, 1};
    // White, dark red and black separate the three outcomes: the quad was drawn, the camera
    // cleared but drew no quad, or no camera ran. A black background would make the last two look
    // the same.
    const std::vector<Case> cases = {
        {"all on", true, true, true, Color::white()},
        {"camera disabled", false, true, true, Color::black()}, // no camera: the frame is black
        {"renderer disabled", true, false, true, background},
        {"object inactive", true, true, false, background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        orthoCamera(world(), background).setEnabled(c.cameraEnabled);
        auto& o = drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Texture"), {0, 0, 0});
        o.getComponent<engine::MeshRenderer>()->setEnabled(c.rendererEnabled);
        o.setActive(c.objectActive);
        frame();
        EXPECT_TRUE(near(pixelAt({0, 0}), c.expected));
    }
}

TEST_F(GlCameras, TheWorldTakesTheDrawableSize) {
    // A size unlike the window's, so the checks fail if the frame leaves it in place. With 320 ×
    // 480 the right half viewport would be {160, 0, 160, 480}.
    world().setScreenSize(320, 480);
    auto& camera = orthoCamera(world(), Color::black(), {0.5f, 0, 0.5f, 1});
    frame();
    EXPECT_EQ(world().screenSize(), Vec2(kSize, kSize));
    EXPECT_EQ(camera.pixelRect(), (Rect{kSize / 2, 0, kSize / 2, kSize}));
}

} // namespace
} // namespace gltest
