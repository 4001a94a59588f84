// qzBitmapFont.cpp — the glyph and kerning lookups of a baked font.
#include "framework/text/qzBitmapFont.h"

#include "GlyphSource.h"

namespace qz2D {

// Keeps baked glyphs and kernings as plain lists and derives lookup tables from them. The tables
// hold copies, so an edited list shows only after its rebuild. charInfoTableBuilds_ ties the
// cached quads to the glyph table: it steps on each rebuild and on Reset(), and glyphQuads()
// compares it.
qzBitmapFont::CharInfo qzBitmapFont::CharInfo::CopyGlyph(const CharInfo& other) {
    CharInfo c = other;
    c.trim_x = 0;
    c.trim_y = 0;
    return c;
}

void qzBitmapFont::Reset() {
    texture.reset();
    rawFontGUID.clear();
    charInfos.clear();
    kernings.clear();
    baseLine = 0;
    lineHeight = 0;
    size = 0;
    charInfoTable.reset();
    kerningTable.reset();
    // The cached quads are not dropped here; the changed count makes the next glyphQuads() refill
    // them.
    ++charInfoTableBuilds_;
}

void qzBitmapFont::RebuildCharInfoTable() const {
    if (!charInfoTable)
        charInfoTable.emplace(charInfos.size());
    charInfoTable->clear();
    for (const CharInfo& c : charInfos)
        charInfoTable->insertOrAssign(c.id, c);
    ++charInfoTableBuilds_;
}

const qzBitmapFont::GlyphQuadTable& qzBitmapFont::glyphQuads() const {
    const CharInfoTable& table = glyphTable();
    const engine::Texture2D* t = texture.get();
    const engine::Vec2 texel = t ? t->texelSize() : engine::Vec2{0, 0};
    // Quads depend on the texel size too, so a texture of another size forces a refill although
    // the glyph list is unchanged.
    if (glyphQuads_ && glyphQuadsBuild_ == charInfoTableBuilds_ && glyphQuadsTexel_ == texel)
        return *glyphQuads_;
    if (!glyphQuads_)
        glyphQuads_.emplace(table.size());
    glyphQuads_->clear();
    engine::CharacterInfo info;
    for (const CharInfo& c : table.values()) {
        glyphs::bitmapCharacterInfo(c, t != nullptr, texel, info);
        glyphQuads_->insertOrAssign(c.id, glyphQuadOf(info, c.xadvance));
    }
    glyphQuadsBuild_ = charInfoTableBuilds_;
    glyphQuadsTexel_ = texel;
    return *glyphQuads_;
}

void qzBitmapFont::RebuildKerningTable() const {
    if (!kerningTable)
        kerningTable.emplace(kernings.size());
    kerningTable->clear();
    for (const KerningInfo& k : kernings)
        kerningTable->insertOrAssign(char32_t(k.first), char32_t(k.second), k.amount);
}

} // namespace qz2D
