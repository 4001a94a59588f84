// Frame animation on screen: a looping clip of four coloured pictures drawn through the OpenGL renderer,
// once by a stand-alone sprite with its own mesh and once by a layered sprite batched by a layer of the 2D
// renderer. The picture under the sprite must follow the clip frame by frame, which also shows that the
// player steps before the sprites and layers build what is drawn.
#include "framework/anim/qz3DSpriteAnimation.h"
#include "framework/anim/qzSpriteAnimation.h"
#include "framework/anim/qzSpriteAnimationClip.h"
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "support/GlContext.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace qz2D {
namespace {

using engine::Color32;
using Clip = qzSpriteAnimationClip;

constexpr int kPicture = 8;          // texels of each square picture
constexpr int kFramesPerPicture = 4; // world frames (of 1/60 s) each picture is shown
const std::array<Color32, 4> kColors{Color32{255, 0, 0, 255}, Color32{0, 255, 0, 255},
                                     Color32{0, 0, 255, 255}, Color32{255, 255, 0, 255}};

class ClipOnScreen : public gltest::GlTest {
protected:
    // A camera showing one world unit per pixel, the origin at the centre of the screen.
    engine::Object& camera() {
        engine::Camera& c = gltest::orthoCamera(world(), engine::Color::black());
        c.orthographicSize = gltest::kSize / 2.0f;
        return c.object();
    }

    // The four pictures side by side in one texture, and a looping 60 fps clip showing each for
    // kFramesPerPicture frames.
    Clip& clip() {
        auto& texture = world().createAsset<engine::Texture2D>(4 * kPicture, kPicture, "pictures");
        texture.filterMode = engine::FilterMode::Point;
        for (int i = 0; i < 4; ++i) {
            for (int x = 0; x < kPicture; ++x)
                for (int y = 0; y < kPicture; ++y)
                    texture.setPixel(i * kPicture + x, y, kColors[std::size_t(i)]);
            auto& r = world().createAsset<qzTextureInfo>("picture" + std::to_string(i));
            r.texture = &texture;
            r.x = i * kPicture;
            r.width = r.rawWidth = r.height = r.rawHeight = kPicture;
            regions[std::size_t(i)] = &r;
        }
        texture.apply();
        auto& c = world().createAsset<Clip>("cycle");
        c.wrapMode = engine::WrapMode::Loop;
        c.frameRate(60);
        for (qzTextureInfo* r : regions)
            c.AddFrame(r, kFramesPerPicture);
        return c;
    }

    // The colour at the centre of the screen after each world frame up to `frames`.
    std::vector<Color32> centreEachFrame(int frames) {
        std::vector<Color32> seen;
        for (int i = 0; i < frames; ++i) {
            frame();
            seen.push_back(pixel(gltest::kSize / 2, gltest::kSize / 2));
        }
        return seen;
    }

    std::array<qzTextureInfo*, 4> regions{};
};

TEST_F(ClipOnScreen, TheClipsPicturesFollowEachOtherUnderTheSprite) {
    struct Case {
        const char* kind;
        // Builds the animated sprite, four times the picture's size, at the origin.
        std::function<void(engine::Object& cameraObject, Clip&)> build;
    };
    const std::vector<Case> cases{
        {"stand-alone sprite",
         [this](engine::Object&, Clip& c) {
             engine::Object& o = world().createObject("sprite");
             o.transform().setLocalScale({4, 4, 1});
             world().build([&] {
                 o.addComponent<qz3DSprite>().textureInfo(regions[0]);
                 auto& player = o.addComponent<qz3DSpriteAnimation>();
                 player.animations.emplace_back(&c);
                 player.defaultAnimation = &c;
             });
         }},
        {"layered sprite",
         [this](engine::Object& cameraObject, Clip& c) {
             auto& renderer = cameraObject.addComponent<qz2DRenderer>();
             qzLayer& layer = renderer.CreateLayer();
             engine::Object& o = world().createObject("sprite", &layer.object().transform());
             o.transform().setLocalScale({4, 4, 1});
             qzSprite* sprite = nullptr;
             world().build([&] {
                 sprite = &o.addComponent<qzSprite>();
                 sprite->textureInfo(regions[0]);
                 auto& player = o.addComponent<qzSpriteAnimation>();
                 player.animations.emplace_back(&c);
                 player.defaultAnimation = &c;
             });
             layer.Add(*sprite, false);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        freshWorld();
        engine::Object& cameraObject = camera();
        Clip& c = clip();
        k.build(cameraObject, c);

        const std::vector<Color32> seen = centreEachFrame(5 * kFramesPerPicture);
        // World frame n shows picture n / 4 of the loop, from the very frame it is due: a player stepping
        // after the sprites were built would show each picture one frame late.
        for (std::size_t n = 1; n <= seen.size(); ++n)
            EXPECT_TRUE(gltest::near(seen[n - 1], kColors[(n / kFramesPerPicture) % 4]))
                << "world frame " << n;
    }
}

} // namespace
} // namespace qz2D
