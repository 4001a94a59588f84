// Partial uploads of a layer's mesh: after each change only the rewritten slots go to GL, and the picture
// shows every sprite where it is, in its colour, on every frame, while the dynamic mesh alternates its two
// buffers (the one drawn next must catch up with what the other got).
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Object.h"
#include "support/LayerRenderTest.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using engine::Color;
using engine::Vec2;

constexpr std::size_t kPositionBytes = 4 * sizeof(engine::Vec3); // one quad's positions
constexpr std::size_t kColorBytes = 4 * sizeof(engine::Color32);
constexpr int kSide = 4; // sprites per row and column

// What one sprite should look like on screen.
struct Expected {
    qzSprite* sprite;
    Vec2 at;
    Color color;
    bool shown = true;
};

class LayerUpload : public gltest::LayerRenderTest {
protected:
    void SetUp() override {
        LayerRenderTest::SetUp();
        if (IsSkipped())
            return;
        region = qzTextureInfo::Create(&gltest::solidTexture(world(), gltest::kWhite32));
        // A 4 × 4 grid of 6 × 6 sprites, 12 apart, each of its own grey, all in one mesh.
        for (int i = 0; i < kSide * kSide; ++i) {
            const Vec2 at{-18.0f + 12.0f * float(i % kSide), -18.0f + 12.0f * float(i / kSide)};
            const float grey = 0.3f + 0.04f * float(i);
            const Color c{grey, grey, grey, 1};
            model.push_back({&sprite(layer->object(), *layer, *region, at, {6, 6}, c, 0), at, c});
        }
        frame();
        // Both buffers are filled; the last upload wrote sprite 0's colour, which the next one repeats.
        const Color c = model[0].color;
        recolor(0, Color{0, 0, 1, 1});
        frame();
        recolor(0, c);
        frame();
    }

    void move(std::size_t i, Vec2 by) {
        Expected& e = model[i];
        vacated.push_back(e.at);
        e.at += by;
        e.sprite->transform().setPosition({e.at.x, e.at.y, 0});
    }
    void recolor(std::size_t i, Color c) {
        model[i].color = c;
        model[i].sprite->color(c);
    }
    void show(std::size_t i, bool shown) {
        model[i].shown = shown;
        model[i].sprite->setEnabled(shown);
    }

    // Every sprite at its place in its colour, hidden ones and vacated places black.
    void expectPicture(const std::string& when) {
        for (const Vec2& v : vacated)
            EXPECT_TRUE(gltest::near(at(v.x, v.y), Color::black())) << when << ": a place left at " << v.x;
        for (std::size_t i = 0; i < model.size(); ++i) {
            const Expected& e = model[i];
            EXPECT_TRUE(gltest::near(at(e.at.x, e.at.y), e.shown ? e.color : Color::black()))
                << when << ": sprite " << i;
        }
    }

    std::unique_ptr<qzTextureInfo> region;
    std::vector<Expected> model;
    std::vector<Vec2> vacated; // places a moved sprite left, never covered again in these steps
};

TEST_F(LayerUpload, OnlyTheRewrittenSlotsAreUploadedAndEveryFrameShowsThemAll) {
    const Color red{1, 0, 0, 1};
    struct Step {
        const char* what;
        std::function<void()> change;
        std::size_t bytes; // mesh bytes handed to GL in the frame of the change
    };
    // Each upload writes this frame's slots and those of the previous upload (the buffer drawn now missed
    // them), as one span per array.
    const std::vector<Step> steps = {
        {"one sprite moves",
         [&] {
             move(5, {0, 4});
         },
         kPositionBytes + kColorBytes},
        {"its neighbour moves",
         [&] {
             move(6, {0, 4});
         },
         2 * kPositionBytes},
        {"one sprite changes colour", [&] { recolor(9, red); }, kPositionBytes + kColorBytes},
        {"a colour again", [&] { recolor(10, red); }, 2 * kColorBytes},
        {"nothing changes", [] {}, 0},
        {"two sprites far apart move: the span holds all between",
         [&] {
             move(1, {0, 4});
             move(14, {0, -4});
         },
         14 * kPositionBytes + kColorBytes},
        {"one sprite hides", [&] { show(3, false); }, 14 * kPositionBytes},
        {"and shows again", [&] { show(3, true); }, kPositionBytes},
    };
    for (const Step& step : steps) {
        step.change();
        frame();
        expectPicture(step.what);
        EXPECT_EQ(renderer->lastFrame().uploadedBytes, step.bytes) << step.what;
        // The next frame draws whichever buffer holds the change; nothing is stale either way.
        frame();
        expectPicture(std::string(step.what) + ", a frame later");
    }
    expectNoErrors();
}

TEST_F(LayerUpload, JoiningAndLeavingSpritesUploadWholeArraysAndDrawRight) {
    const std::size_t whole = kSide * kSide * kPositionBytes;
    qzSprite& extra = sprite(layer->object(), *layer, *region, {0, 28}, {4, 4}, Color{0, 1, 0, 1}, 0);
    frame();
    EXPECT_TRUE(gltest::near(at(0, 28), Color{0, 1, 0, 1}));
    EXPECT_GT(renderer->lastFrame().uploadedBytes, whole) << "the arrays grew: all of them go";
    expectPicture("after a join");

    layer->Remove(extra, false);
    move(0, {4, 0}); // a move in the same frame as the leave
    frame();
    EXPECT_TRUE(gltest::near(at(0, 28), Color::black()));
    expectPicture("after a leave");
    frame();
    expectPicture("after a leave, a frame later");
    expectNoErrors();
}

} // namespace
} // namespace qz2D
