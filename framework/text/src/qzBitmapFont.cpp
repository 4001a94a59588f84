// qzBitmapFont.cpp — the glyph and kerning lookups of a baked font.
#include "framework/text/qzBitmapFont.h"

namespace qz2D {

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
}

void qzBitmapFont::RebuildCharInfoTable() const {
    if (!charInfoTable)
        charInfoTable.emplace(charInfos.size());
    charInfoTable->clear();
    for (const CharInfo& c : charInfos)
        charInfoTable->insertOrAssign(c.id, c);
}

void qzBitmapFont::RebuildKerningTable() const {
    if (!kerningTable)
        kerningTable.emplace(kernings.size());
    kerningTable->clear();
    for (const KerningInfo& k : kernings)
        kerningTable->insertOrAssign(char32_t(k.first), char32_t(k.second), k.amount);
}

} // namespace qz2D
