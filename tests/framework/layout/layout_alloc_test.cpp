// A synced, camera-fitted layout's warm frames make no heap allocation: the per-frame check of the view
// finds nothing changed and leaves the document and its sprites alone.
#include "framework/layout/qzUILayout.h"
#include "framework/render/qzLayer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/LayoutFont.h"

#include <gtest/gtest.h>

namespace qz2D {
namespace {

// Allocations are counted only after the layout has been built and has settled. The last step then
// changes the view, to show that the quiet frames were not due to a check that had stopped
// running.
TEST(LayoutAllocTest, WarmFramesOfAFittedLayoutAllocateNothing) {
    engine::testkit::TestWorld t;
    support::LayoutFont glyphs;
    registerWhiteTexture(t.world());
    qzUILayoutInfo info;
    info.root->style.font = {qzCSS_font::Type::BitmapFont, &glyphs.font};
    info.root->style.backgroundColor = {qzCSS_color::Type::Color, {0, 0, 0, 1}};
    info.root->text = u"some words to wrap over a few lines";
    engine::Object& cameraObject = t.world().createObject("camera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.orthographic = true;
    // This is half the visible height, so the fitted document is 120 high here.
    camera.orthographicSize = 60;
    engine::Object& layerObject = t.world().createObject("layer");
    layerObject.addComponent<qzLayer>();
    engine::Object& layoutObject = t.world().createObject("layout", &layerObject.transform());
    qzUILayout& layout = layoutObject.addComponent<qzUILayout>();
    layout.layoutInfo = &info;
    layout.fitCamera = &camera;
    // The first frames build the sprites and may allocate, so they run before the count starts.
    t.step(3);
    // Without this check, a layout that never built anything would pass the count below.
    ASSERT_GT(layoutObject.transform().childCount(), 0u) << "synced";
    EXPECT_EQ(engine::testkit::allocationsDuring([&] { t.step(10); }), 0);

    camera.orthographicSize = 80;
    t.step();
    // Twice the new size of 80, picked up within a single step.
    EXPECT_EQ(info.height, 160) << "the check still sees a changed view";
}

} // namespace
} // namespace qz2D
