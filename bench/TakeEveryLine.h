// TakeEveryLine.h — line breaking as the text benchmarks measure it: every line of a text taken with
// qzTextUtility::CalcTextLine, word wrap on, white space and line breaks kept.
#pragma once

#include "framework/text/qzFont.h"
#include "framework/text/qzTextUtility.h"

#include <string>
#include <string_view>

// The number of lines; `line` ends holding the last one (reserve it to the text's size to keep the walk
// from allocating).
inline int takeEveryLine(std::u16string& line, std::u16string_view text, float width,
                         const qz2D::qzFont& font) {
    int lines = 0;
    int index = 0;
    bool more = true;
    while (more) {
        line.clear();
        float endX = 0;
        more = qz2D::qzTextUtility::CalcTextLine(endX, index, line, text, index, width, font, 0, 0, true,
                                                 false, false);
        ++lines;
    }
    return lines;
}
