// A warm text layout makes no heap allocation (counted by a test-only global operator new): wrapped,
// kerned, centred text in world space, its lines measured, and again after its font's glyphs change.
#include "framework/text/detail/SpriteFontBuilder.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzSpriteFont.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <vector>

namespace qz2D {
namespace {

using Builder = Detail::SpriteFontBuilder;

TEST(TextLayoutAllocationTest, AWarmLayoutAllocatesNothing) {
    engine::testkit::TestWorld t;
    engine::Texture2D texture{64, 64, "glyphs"};
    qzBitmapFont font{"font/glyphs"};
    font.texture = &texture;
    font.size = 10;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        font.charInfos.push_back({c, 0, 0, 2 * (c - u'a'), 0, 6 + c % 3, 10, 1, 2, 8 + c % 3, false});
    font.charInfos.push_back({' ', 0, 0, 0, 0, 0, 0, 0, 0, 5, false});
    font.kernings = {{'a', 'v', -2}, {'t', 'o', -1}};

    auto& s = t.world().createObject("text").addComponent<qzSpriteFont>();
    s.SetFont(&font);
    s.text(u"the quick brown fox jumps over a lazy dog\nto avoid a very long unbroken wordthatwraps");
    s.wrapWord(true);
    s.width(70);
    s.useKerning(true);
    s.textAlign(TextAlignment::Center);
    s.transform().setPosition({12, -3, 0});
    s.GetVertices(engine::Space::Self); // fixes the slot count outside a layer
    Builder::Vertices vertices;
    Builder::UVs uvs;
    Builder::Colors colors;
    Builder::Indices indices;
    vertices.AddRange(s.vertexCount());
    uvs.AddRange(s.vertexCount());
    colors.AddRange(s.vertexCount());
    indices.AddRange(s.indexCount());
    std::vector<Builder::LineExtent> lines;
    auto layOut = [&] {
        s.updateFlags(qzUpdateFlags::Text | qzUpdateFlags::Index);
        Builder::UpdateBuffers(s, engine::Space::World, 1, vertices, uvs, &colors, &indices, 0, 0);
        Builder::MeasureLines(s, lines);
    };

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as made" : "after a glyph changed");
        layOut(); // warm: tables and scratch lists grow here
        const long before = engine::testkit::allocationCount();
        layOut();
        EXPECT_EQ(engine::testkit::allocationCount() - before, 0);
        EXPECT_GE(lines.size(), 4u) << "the text wraps";
        EXPECT_NE(vertices.buffer[0], vertices.buffer[4]) << "glyphs were written";
        font.charInfos[0].xadvance += 3;
        font.RebuildCharInfoTable();
    }
}

} // namespace
} // namespace qz2D
