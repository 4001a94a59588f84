// text_bench — how many glyphs per second the text layout lays out (line breaking, glyph quads, block
// placement and the colour gradient) for a long text mixing English, Korean and Japanese, wrapped at a
// width, with a bitmap font and with the dynamic font; and the heap allocations of a warm layout (the goal
// is none).
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/text_bench
#include "TakeEveryLine.h"
#include "framework/text/FontFiles.h"
#include "framework/text/detail/SpriteFontBuilder.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzSpriteFont.h"
#include "platform/engine/Font.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace qz2D;

// About 8000 characters: English words, Korean words and Japanese runs, with line feeds between
// paragraphs.
std::u16string mixedText() {
    const std::u16string paragraph =
        u"The quick brown fox jumps over the lazy dog while the runner keeps ahead of the enemy. "
        u"다람쥐 헌 쳇바퀴에 타고파, 키스의 고유조건은 입술끼리 만나야 하고 특별한 기술은 필요치 않다. "
        u"いろはにほへと、ちりぬるを。色は匂へど散りぬるを、我が世誰ぞ常ならむ。走り続けよう。\n";
    std::u16string text;
    while (text.size() + paragraph.size() < 8000)
        text += paragraph;
    return text;
}

// A bitmap font with every character of `text`: Latin glyphs 9 pixels wide, the others 18.
std::unique_ptr<qzBitmapFont> bitmapFontFor(const std::u16string& text, engine::Texture2D& texture) {
    auto font = std::make_unique<qzBitmapFont>("font/bench");
    font->texture = &texture;
    font->size = 18;
    std::u16string seen;
    for (char16_t c : text) {
        if (seen.find(c) != std::u16string::npos)
            continue;
        seen += c;
        const int advance = c < 0x0250 ? 9 : 18;
        const int n = int(font->charInfos.size());
        font->charInfos.push_back(
            {c, 0, 0, (n % 50) * 20, (n / 50) * 20, advance - 1, 16, 0, 2, advance, false});
    }
    return font;
}

// One text sprite laid out again and again into its own slots, as a layer does after a text change.
class Layout {
public:
    explicit Layout(const std::u16string& text) {
        sprite = &world.createObject("text").addComponent<qzSpriteFont>();
        sprite->text(text);
        sprite->wrapWord(true);
        sprite->width(320);
        sprite->anchor(Anchor::TopLeft);
    }
    void prepare() {
        sprite->GetVertices(engine::Space::Self); // fixes the slot count outside a layer
        const int n = sprite->vertexCount();
        vertices.AddRange(n);
        uvs.AddRange(n);
        colors.AddRange(n);
        indices.AddRange(sprite->indexCount());
    }
    void run() {
        sprite->updateFlags(qzUpdateFlags::Text | qzUpdateFlags::Index);
        Detail::SpriteFontBuilder::UpdateBuffers(*sprite, engine::Space::World, 1, vertices, uvs, &colors,
                                                 &indices, 0, 0);
    }

    engine::World world;
    qzSpriteFont* sprite = nullptr;
    qzList<engine::Vec3> vertices;
    qzList<engine::Vec2> uvs;
    qzList<engine::Color32> colors;
    qzList<int> indices;
};

void report(benchmark::State& state, const Layout& layout, long allocationsBefore) {
    const auto glyphs = std::int64_t(layout.sprite->text().size());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * glyphs);
    state.counters["glyphs/s"] =
        benchmark::Counter(double(glyphs) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/layout"] = double(engine::testkit::allocationCount() - allocationsBefore) /
                                      double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["lines"] = double(layout.sprite->height()) / double(layout.sprite->lineHeight());
}

void BM_LayoutMixedTextBitmapFont(benchmark::State& state) {
    const std::u16string text = mixedText();
    engine::Texture2D texture(1024, 1024, "bench glyphs");
    const std::unique_ptr<qzBitmapFont> font = bitmapFontFor(text, texture);
    Layout layout(text);
    layout.sprite->SetFont(font.get());
    layout.prepare();
    layout.run(); // warm: the line scratch grows to the longest line
    const long before = engine::testkit::allocationCount();
    for (auto _ : state)
        layout.run();
    report(state, layout, before);
}
BENCHMARK(BM_LayoutMixedTextBitmapFont)->Unit(benchmark::kMicrosecond);

void BM_LayoutMixedTextDynamicFont(benchmark::State& state) {
    const FontFileLookup file = FindFontFile(kKoreanFontFile);
    if (!file) {
        state.SkipWithError(file.error.c_str());
        return;
    }
    const std::unique_ptr<engine::Font> font = engine::Font::load(file.path);
    if (!font) {
        state.SkipWithError("the CJK font does not load");
        return;
    }
    const std::u16string text = mixedText();
    Layout layout(text);
    layout.sprite->SetFont(font.get());
    layout.sprite->fontSize(18);
    layout.prepare();
    layout.run(); // warm: every glyph rendered into the font's texture
    const long before = engine::testkit::allocationCount();
    for (auto _ : state)
        layout.run();
    report(state, layout, before);
}
BENCHMARK(BM_LayoutMixedTextDynamicFont)->Unit(benchmark::kMicrosecond);

// Line breaking alone: every line of the text taken with CalcTextLine.
void BM_LineBreakingMixedText(benchmark::State& state) {
    const std::u16string text = mixedText();
    engine::Texture2D texture(1024, 1024, "bench glyphs");
    const std::unique_ptr<qzBitmapFont> bitmap = bitmapFontFor(text, texture);
    qzFont font;
    font.Set(bitmap.get());
    std::u16string line;
    line.reserve(text.size());
    int lines = 0;
    for (auto _ : state) {
        lines = takeEveryLine(line, text, 320, font);
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["chars/s"] =
        benchmark::Counter(double(text.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_LineBreakingMixedText)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
