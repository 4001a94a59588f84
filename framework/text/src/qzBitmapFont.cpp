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
        (*charInfoTable)[c.id] = c;
}

const qzBitmapFont::CharInfo* qzBitmapFont::GetCharInfo(int symbol) const {
    if (!charInfoTable || charInfoTable->empty())
        RebuildCharInfoTable();
    auto it = charInfoTable->find(symbol);
    return it == charInfoTable->end() ? nullptr : &it->second;
}

void qzBitmapFont::RebuildKerningTable() const {
    if (!kerningTable)
        kerningTable.emplace(kernings.size());
    kerningTable->clear();
    for (const KerningInfo& k : kernings)
        (*kerningTable)[KerningTableKey{char32_t(k.first), char32_t(k.second)}] = k.amount;
}

int qzBitmapFont::GetKerning(char32_t first, char32_t second) const {
    if (!kerningTable)
        RebuildKerningTable();
    auto it = kerningTable->find(KerningTableKey{first, second});
    return it == kerningTable->end() ? 0 : it->second;
}

} // namespace qz2D
