// Texture regions: whole-texture regions, turned and bordered extents, when a region counts as diced,
// decoding dice lists (the three entry forms, turned cells, cut-short lists) and writing them back.
#include "framework/render/DiceEnumerator.h"
#include "framework/render/qzTextureInfo.h"

#include <gtest/gtest.h>
#include <vector>

namespace qz2D {
namespace {

using Detail::DiceEnumerator;

// Checks how a texture region reports its extents and how its dice list turns into cells and back.
// A dice list opens with the cell unit width and height, and entries of different lengths follow.
// The decoding tests run a literal list through a DiceEnumerator, calling MoveNext before each
// Current until it returns false, and compare the collected cells. The region tests set the public
// fields of a qzTextureInfo directly and read its derived values. The last test closes the loop by
// decoding what AddDiceData wrote.
std::vector<Dice> decode(const std::vector<int>& list) {
    std::vector<Dice> cells;
    for (DiceEnumerator e(list); e.MoveNext();)
        cells.push_back(e.Current());
    return cells;
}

TEST(QzTextureInfo, CreateCoversTheWholeTexture) {
    engine::Texture2D texture(64, 33, "hero");
    auto info = qzTextureInfo::Create(&texture);
    EXPECT_EQ(info->name(), "hero");
    EXPECT_EQ(info->texture.get(), &texture);
    EXPECT_FALSE(info->rotated);
    EXPECT_FALSE(info->trim);
    EXPECT_EQ(info->x, 0);
    EXPECT_EQ(info->y, 0);
    EXPECT_EQ(info->trim_x, 0);
    EXPECT_EQ(info->trim_y, 0);
    EXPECT_EQ(info->width, 64);
    EXPECT_EQ(info->rawWidth, 64);
    EXPECT_EQ(info->height, 33);
    EXPECT_EQ(info->rawHeight, 33);
    // The expected center is half the width, 64 / 2 = 32, with y at 0, so the odd height of 33 is
    // never halved.
    EXPECT_EQ(info->center, engine::Vec2(32, 0));
    EXPECT_FALSE(info->atlas);
}

TEST(QzTextureInfo, TurnedRegionsSwapTheirStoredExtent) {
    qzTextureInfo info;
    info.width = 12;
    info.height = 30;
    EXPECT_EQ(info.rotatedWidth(), 12);
    EXPECT_EQ(info.rotatedHeight(), 30);
    // Only the flag changes here: width and height keep their stored 12 and 30, and the two
    // accessors do the swap when asked.
    info.rotated = true;
    EXPECT_EQ(info.rotatedWidth(), 30);
    EXPECT_EQ(info.rotatedHeight(), 12);
}

TEST(QzTextureInfo, AnyBorderMakesABorderedRegion) {
    for (int which = 0; which < 4; ++which) {
        // A fresh region per pass leaves exactly one border set, so a side that hasBorder ignored
        // would fail under its own index.
        qzTextureInfo info;
        EXPECT_FALSE(info.hasBorder());
        int* borders[] = {&info.borderLeft, &info.borderRight, &info.borderTop, &info.borderBottom};
        *borders[which] = 3;
        EXPECT_TRUE(info.hasBorder()) << which;
    }
}

TEST(QzTextureInfo, DicedOnlyWhenACellIsSmallerThanThePicture) {
    struct Case {
        std::vector<int> dice;
        int width, height;
        bool diced;
    };
    // A picture one pixel over the unit on either axis is enough: 33 × 32 with 32 × 32 cells is
    // diced. A cell equal to or larger than the picture is not, and neither are zero units,
    // although 0 is smaller than 64.
    const std::vector<Case> cases{
        {{}, 64, 64, false},      {{32, 32}, 32, 32, false}, {{32, 32}, 20, 10, false},
        {{32, 32}, 33, 32, true}, {{32, 32}, 32, 40, true},  {{64, 16, -1}, 64, 32, true},
        {{0, 0}, 64, 64, false},
    };
    for (const Case& c : cases) {
        qzTextureInfo info;
        info.diceData = c.dice;
        info.width = c.width;
        info.height = c.height;
        EXPECT_EQ(info.isDiced(), c.diced)
            << c.width << "x" << c.height << " with " << c.dice.size() << " values";
    }
}

TEST(QzTextureInfo, DiceUnitsComeFromTheList) {
    qzTextureInfo info;
    EXPECT_EQ(info.diceUnitWidth(), 0);
    EXPECT_EQ(info.diceUnitHeight(), 0);
    info.diceData = {16, 8, -1};
    EXPECT_EQ(info.diceUnitWidth(), 16);
    EXPECT_EQ(info.diceUnitHeight(), 8);
    DiceEnumerator e = info.dices();
    EXPECT_EQ(e.diceUnitWidth, 16);
    EXPECT_EQ(e.diceUnitHeight, 8);
    // The index stays at -1 until the first MoveNext, so Current has no cell to describe yet.
    EXPECT_EQ(e.dataIndex, -1);
}

TEST(DiceEnumerator, AListOfOnlyTheUnitsHasNoCells) {
    qzTextureInfo info;
    info.diceData = {32, 32};
    DiceEnumerator e = info.dices();
    EXPECT_FALSE(e.MoveNext());
}

TEST(DiceEnumerator, DecodesTheThreeEntryForms) {
    // After the units 16, 16 the list reads as -1 (an empty cell), then -2 with 40, 8 (a full cell
    // of unit size), then six values: the pair 2, 3, the size 10 × 12 and the pair 100, 0.
    const std::vector<Dice> cells = decode({16, 16, -1, -2, 40, 8, 2, 3, 10, 12, 100, 0});
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], Dice{});
    EXPECT_EQ(cells[1], (Dice{DiceType::Max, 0, 0, 16, 16, 40, 8, false}));
    EXPECT_EQ(cells[2], (Dice{DiceType::Trimmed, 2, 3, 10, 12, 100, 0, false}));
}

TEST(DiceEnumerator, TurnedCells) {
    // The turn is carried by a sign. In a six-value entry the width is negative (-16, -10), and -3
    // is the turned counterpart of -2. The first entry has no offset and the full 16 × 16 size, so
    // it decodes as Max even in the long form.
    const std::vector<Dice> cells = decode({16, 16, 0, 0, -16, 16, 5, 6, -3, 7, 9, 1, 2, -10, 12, 30, 40});
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], (Dice{DiceType::Max, 0, 0, 16, 16, 5, 6, true}));
    EXPECT_EQ(cells[1], (Dice{DiceType::Max, 0, 0, 16, 16, 7, 9, true}));
    EXPECT_EQ(cells[2], (Dice{DiceType::Trimmed, 1, 2, 10, 12, 30, 40, true}));
    // The decoded cell keeps its unturned size of 10 × 12 with the sign removed; only the rotated
    // accessors swap it.
    EXPECT_EQ(cells[2].rotatedWidth(), 12);
    EXPECT_EQ(cells[2].rotatedHeight(), 10);
}

TEST(DiceEnumerator, ASixValueEntryWithNoAreaIsEmpty) {
    // One zero side is enough: the first entry has width 0 and height 16, the second width 8 and
    // height 0. The second still reports its width of 8.
    const std::vector<Dice> cells = decode({16, 16, 0, 0, 0, 16, 5, 6, 0, 0, 8, 0, 1, 1});
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].sizeType, DiceType::Empty);
    EXPECT_EQ(cells[1].sizeType, DiceType::Empty);
    EXPECT_EQ(cells[1].width, 8);
}

TEST(DiceEnumerator, ResetAndRangeForReadTheSameCells) {
    const std::vector<int> list{8, 8, -2, 1, 2, -1, 0, 1, 6, 7, 3, 4};
    DiceEnumerator e(list);
    const std::vector<Dice> first = decode(list);
    // Two steps leave the enumerator in the middle of the list, so Reset has a position to undo.
    e.MoveNext();
    e.MoveNext();
    e.Reset();
    std::vector<Dice> again;
    while (e.MoveNext())
        again.push_back(e.Current());
    std::vector<Dice> ranged;
    for (const Dice& d : DiceEnumerator(list))
        ranged.push_back(d);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(again, first);
    EXPECT_EQ(ranged, first);
}

TEST(DiceEnumerator, ACutShortListReadsAsEmptyCellsInsteadOfPastItsEnd) {
    // The code -2 needs two more values and only 40 is left, so the cell comes out empty.
    EXPECT_EQ(decode({16, 16, -2, 40}), (std::vector<Dice>{Dice{}}));
    // Three leftover values cannot fill a six-value entry. They give one empty cell after the one
    // from -1, and the list ends there.
    EXPECT_EQ(decode({16, 16, -1, 3, 4, 5}), (std::vector<Dice>{Dice{}, Dice{}}));
    EXPECT_TRUE(decode({16}).empty());
    EXPECT_TRUE(decode({}).empty());
}

TEST(DiceEnumerator, AddDiceDataWritesSixValuesThatDecodeBack) {
    qzTextureInfo info;
    // The units go in first because AddDiceData appends just the six values of a cell.
    std::vector<int> list{16, 16};
    const std::vector<Dice> cells{
        {DiceType::Max, 0, 0, 16, 16, 40, 8, false},
        {DiceType::Trimmed, 2, 3, 10, 12, 100, 0, true},
        {DiceType::Trimmed, 0, 4, 16, 12, 7, 9, false},
    };
    for (const Dice& d : cells)
        DiceEnumerator::AddDiceData(info, list, d);
    // The full cell is written in the long form 0, 0, 16, 16 and not as -2, and the turned cell
    // stores its width as -10.
    EXPECT_EQ(list,
              (std::vector<int>{16, 16, 0, 0, 16, 16, 40, 8, 2, 3, -10, 12, 100, 0, 0, 4, 16, 12, 7, 9}));
    EXPECT_EQ(decode(list), cells);
}

} // namespace
} // namespace qz2D
