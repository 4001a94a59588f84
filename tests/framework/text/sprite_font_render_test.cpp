// Text drawn for real: an English, a Korean and a Japanese line, each drawn once with a dynamic font and
// once with a bitmap font baked from it, rendered offscreen through the layers into one screenshot (a PNG
// next to this test's binary), and checked pixel by pixel against the glyph images of the fonts.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzLayer.h"
#include "framework/text/FontFiles.h"
#include "framework/text/detail/qzSpriteFontUtility.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzSpriteFont.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Font.h"
#include "platform/engine/Object.h"
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TestKit.h"
#include "platform/gl/Renderer.h"
#include "support/GlContext.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using engine::Color32;
using engine::Vec3;

constexpr int kWidth = 256;  // pixels
constexpr int kHeight = 200; // pixels
constexpr int kFontSize = 18;
constexpr int kLineStep = 32; // pixels between the tops of the lines
constexpr int kTolerance = 4; // per channel, for blending and sampling rounding

gltest::GlContext& context() {
    // One context for the program, kept to its end (see tests/gl/GlContext.cpp).
    static gltest::GlContext* shared = new gltest::GlContext(kWidth, kHeight);
    return *shared;
}

// The face of a font file whose family is `wanted.family`; none when the file has no such face.
std::unique_ptr<engine::Font> loadFace(const std::filesystem::path& file, const WantedFontFile& wanted) {
    for (int face = 0; face < 16; ++face) {
        std::unique_ptr<engine::Font> font = engine::Font::load(file, {}, face);
        if (!font)
            return nullptr;
        if (font->familyName() == wanted.family)
            return font;
    }
    return nullptr;
}

// A bitmap font holding `chars` as the dynamic font draws them at `size`: the glyph images copied into a
// texture of its own, tops measured from the top of "j" as the wrapper measures dynamic glyphs.
struct BakedFont {
    std::unique_ptr<engine::Texture2D> texture;
    qzBitmapFont font{"font/baked"};

    BakedFont(engine::Font& source, int size, std::u16string_view chars) {
        source.requestCharactersInTexture(u"j", size);
        source.requestCharactersInTexture(chars, size);
        engine::CharacterInfo j;
        EXPECT_TRUE(source.getCharacterInfo(u'j', j, size));
        const engine::Texture2D& from = source.texture();
        texture = std::make_unique<engine::Texture2D>(from.width(), from.height(), "baked");
        texture->setPixels(0, 0, from.width(), from.height(), from.data());
        font.texture = texture.get();
        font.size = size;
        for (char16_t c : chars) {
            engine::CharacterInfo g;
            EXPECT_TRUE(source.getCharacterInfo(c, g, size));
            font.charInfos.push_back({c, 0, 0, int(std::lround(g.uv.x * float(from.width()))),
                                      int(std::lround(g.uv.y * float(from.height()))), int(g.vert.width),
                                      int(-g.vert.height), int(g.vert.x), int(j.vert.y - g.vert.y),
                                      int(std::lround(g.advance)), false});
        }
    }
};

struct Script {
    const char* name;
    WantedFontFile file;
    std::u16string text;
};

class SpriteFontRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!context().ok())
            GTEST_SKIP() << "no OpenGL context: " << context().error();
        for (const Script& s : scripts) {
            const FontFileLookup file = FindFontFile(s.file);
            if (!file)
                GTEST_SKIP() << file.error;
            std::unique_ptr<engine::Font> font = loadFace(file.path, s.file);
            if (!font)
                GTEST_SKIP() << file.path << " has no face of the family " << s.file.family;
            fonts.push_back(std::move(font));
        }
        renderer = std::make_unique<gfx::Renderer>();
        ASSERT_TRUE(renderer->init());
        engine::World& w = kit.world();
        w.setScreenSize(kWidth, kHeight);
        w.setRenderHook([this](engine::World& world) { renderer->render(world, {kWidth, kHeight}); });

        // One world unit is one pixel, the origin at the bottom left of the screen.
        engine::Object& cameraObject = w.createObject("Camera");
        cameraObject.transform().setPosition({kWidth / 2.0f, kHeight / 2.0f, -10});
        auto& camera = cameraObject.addComponent<engine::Camera>();
        camera.orthographic = true;
        camera.orthographicSize = kHeight / 2.0f;
        camera.nearClipPlane = 0.3f;
        camera.farClipPlane = 100;
        auto& renderer2D = cameraObject.addComponent<qz2DRenderer>();
        layer = &renderer2D.CreateLayer();
    }
    void TearDown() override {
        renderer.reset(); // while the context is current
    }

    // A text sprite at the top-left point (x, y) of its block.
    qzSpriteFont& place(engine::Object& object, float x, float y) {
        object.transform().setParent(&layer->transform());
        object.transform().setPosition({x, y, 0});
        qzSpriteFont* s = object.getComponent<qzSpriteFont>();
        s->anchor(Anchor::TopLeft);
        s->SetLayer(layer);
        return *s;
    }

    const std::vector<Script> scripts = {
        {"English", kLatinFontFile, u"Hello, world"},
        {"Korean", kKoreanFontFile, u"안녕하세요 세계"},
        {"Japanese", kJapaneseFontFile, u"こんにちは世界"},
    };
    engine::testkit::TestWorld kit;
    std::vector<std::unique_ptr<engine::Font>> fonts;
    std::unique_ptr<gfx::Renderer> renderer;
    qzLayer* layer = nullptr;
};

// A drawn glyph: its pixel rectangle on screen and where its image lies in its texture.
struct Glyph {
    int x, y, width, height; // screen pixels, y from the bottom
    int tx, ty;              // texel of the glyph's bottom-left pixel
};

// Where a character's image lies in its font's texture and how large it is, texels.
struct GlyphImage {
    int tx, ty, width, height;
};

// The glyph quads of a laid-out sprite (corners 0 and 2 in world space) with the image that the font holds
// for each character, skipping characters without an image (spaces). Fails when a quad is not on whole
// pixels or not the size of its image, since the pixel check relies on both.
template <class ImageOf> std::vector<Glyph> glyphsOf(qzSpriteFont& sprite, ImageOf imageOf) {
    std::vector<Glyph> out;
    const std::vector<Vec3> v = sprite.GetVertices(engine::Space::World);
    for (std::size_t q = 0; q < sprite.text().size(); ++q) {
        const GlyphImage image = imageOf(sprite.text()[q]);
        if (image.width == 0 || image.height == 0)
            continue;
        const Vec3 bl = v[4 * q], tr = v[4 * q + 2];
        EXPECT_EQ(bl.x, std::round(bl.x)) << "glyph " << q << " is not on whole pixels";
        EXPECT_EQ(bl.y, std::round(bl.y)) << "glyph " << q << " is not on whole pixels";
        EXPECT_EQ(tr.x - bl.x, float(image.width)) << "glyph " << q;
        EXPECT_EQ(tr.y - bl.y, float(image.height)) << "glyph " << q;
        out.push_back({int(bl.x), int(bl.y), image.width, image.height, image.tx, image.ty});
    }
    return out;
}

TEST_F(SpriteFontRenderTest, EnglishKoreanAndJapaneseLinesDrawTheirGlyphsWithBothKindsOfFont) {
    engine::World& w = kit.world();
    std::vector<std::unique_ptr<BakedFont>> baked;
    struct Drawn {
        std::string what;
        qzSpriteFont* sprite;
        std::function<GlyphImage(char16_t)> imageOf;
        const engine::Texture2D* texture;
    };
    std::vector<Drawn> drawn;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        const Script& s = scripts[i];
        engine::Font* font = fonts[i].get();
        const float top = float(kHeight - 4 - kLineStep * int(i));
        engine::Object& dynamicLine = w.createObject(std::string(s.name) + " (dynamic)");
        Detail::qzSpriteFontUtility::NewSpriteFont(dynamicLine, font, kFontSize, engine::Color::white(),
                                                   s.text);
        auto dynamicImage = [font](char16_t c) {
            engine::CharacterInfo g;
            EXPECT_TRUE(font->getCharacterInfo(c, g, kFontSize));
            const engine::Texture2D& t = font->texture();
            return GlyphImage{int(std::lround(g.uv.x * float(t.width()))),
                              int(std::lround(g.uv.y * float(t.height()))),
                              int(std::lround(g.uv.width * float(t.width()))),
                              int(std::lround(g.uv.height * float(t.height())))};
        };
        drawn.push_back({dynamicLine.name(), &place(dynamicLine, 4, top), dynamicImage, &font->texture()});

        baked.push_back(std::make_unique<BakedFont>(*font, kFontSize, s.text));
        const qzBitmapFont* bitmap = &baked.back()->font;
        engine::Object& bitmapLine = w.createObject(std::string(s.name) + " (bitmap)");
        Detail::qzSpriteFontUtility::NewSpriteFont(bitmapLine, &baked.back()->font, engine::Color::white(),
                                                   s.text);
        auto bitmapImage = [bitmap](char16_t c) {
            const qzBitmapFont::CharInfo* g = bitmap->GetCharInfo(c);
            EXPECT_NE(g, nullptr);
            return g ? GlyphImage{g->x, g->y, g->width, g->height} : GlyphImage{};
        };
        drawn.push_back({bitmapLine.name(), &place(bitmapLine, 4, top - kLineStep * 3), bitmapImage,
                         baked.back()->texture.get()});
    }
    kit.step();

    const std::vector<Color32> frame = renderer->readPixels(0, 0, kWidth, kHeight);
    std::string error;
    const std::filesystem::path shot =
        std::filesystem::path(ZEL_TEXT_SCREENSHOT_DIR) / "sprite_font_render.png";
    ASSERT_TRUE(engine::writePng(shot, kWidth, kHeight, frame, error)) << error;
    const std::optional<engine::Image> image = engine::readPng(shot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, kWidth);
    ASSERT_EQ(image->height, kHeight);
    // The screenshot holds rows top first; y here counts from the bottom.
    auto shown = [&](int x, int y) { return image->pixels[std::size_t((kHeight - 1 - y) * kWidth + x)]; };

    std::vector<bool> covered(std::size_t(kWidth * kHeight), false);
    std::vector<std::vector<Glyph>> lines;
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.what);
        const std::vector<Glyph> glyphs = glyphsOf(*d.sprite, d.imageOf);
        ASSERT_GE(glyphs.size(), 6u);
        int ink = 0;
        for (const Glyph& g : glyphs) {
            int wrong = 0;
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x) {
                    const int px = g.x + x, py = g.y + y;
                    ASSERT_TRUE(px >= 0 && px < kWidth && py >= 0 && py < kHeight) << "on screen";
                    covered[std::size_t(py * kWidth + px)] = true;
                    // White text over black: each pixel shows the coverage of the character's image.
                    const int coverage = d.texture->pixel(g.tx + x, g.ty + y).a;
                    const Color32 p = shown(px, py);
                    if (std::abs(p.r - coverage) > kTolerance || std::abs(p.g - coverage) > kTolerance ||
                        std::abs(p.b - coverage) > kTolerance)
                        ++wrong;
                    ink += coverage > 128;
                }
            EXPECT_EQ(wrong, 0) << "pixels unlike the character's image in the glyph at (" << g.x << ", "
                                << g.y << ")";
        }
        EXPECT_GT(ink, 10 * int(glyphs.size())) << "the glyphs show ink";
        lines.push_back(glyphs);
    }
    // A bitmap font baked from a dynamic one lays the line out exactly as the dynamic font does.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        ASSERT_EQ(lines[i].size(), lines[i + 1].size());
        for (std::size_t g = 0; g < lines[i].size(); ++g) {
            EXPECT_EQ(lines[i + 1][g].x, lines[i][g].x) << drawn[i + 1].what << " glyph " << g;
            EXPECT_EQ(lines[i + 1][g].y, lines[i][g].y - 3 * kLineStep)
                << drawn[i + 1].what << " glyph " << g;
        }
    }
    // Nothing is drawn outside the glyphs: no stray quads, no spare slots.
    int stray = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!covered[std::size_t(y * kWidth + x)] && shown(x, y).r > kTolerance)
                ++stray;
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), 0u);
}

} // namespace
} // namespace qz2D
