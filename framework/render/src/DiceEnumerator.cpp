// DiceEnumerator.cpp — decoding and writing dice lists.
#include "framework/render/DiceEnumerator.h"

#include <cstdlib>

namespace qz2D::Detail {
namespace {

// How many values the entry that starts with `first` takes.
int entryLength(int first) {
    // A value of 0 or more is already data, the x offset of a full six-value entry; only negative
    // values are markers.
    if (first >= 0)
        return 6;
    if (first == DiceEnumerator::MAX || first == DiceEnumerator::MAX_ROTATED)
        return 3;
    // Every other negative value takes one place, so MoveNext() moves forward whatever the list
    // holds.
    return 1;
}

} // namespace

// The list is only borrowed and must outlive the enumerator. One too short for the two cell sizes
// is treated as empty.
DiceEnumerator::DiceEnumerator(std::span<const int> list) : diceData(list) {
    if (list.size() >= 2) {
        diceUnitWidth = list[0];
        diceUnitHeight = list[1];
    } else {
        diceData = {};
    }
}

bool DiceEnumerator::MoveNext() {
    const int size = int(diceData.size());
    // A negative index means before the first entry, so MoveNext() must be called before
    // Current(). The first call lands on 2, just past the cell sizes.
    if (dataIndex < 0) {
        dataIndex = 2;
        return size > 2;
    }
    if (dataIndex >= size)
        return false;
    // With two six-value entries in a list of 14, the index goes 2, 8, 14, and 14 ends the walk.
    dataIndex += entryLength(diceData[std::size_t(dataIndex)]);
    return dataIndex < size;
}

Dice DiceEnumerator::Current() const {
    Dice d;
    const int size = int(diceData.size());
    if (dataIndex < 2 || dataIndex >= size)
        return d;
    const int first = diceData[std::size_t(dataIndex)];
    // A truncated entry would read past the list: it counts as an empty cell.
    if (dataIndex + entryLength(first) > size)
        return d;
    if (first == MAX || first == MAX_ROTATED) {
        d.sizeType = DiceType::Max;
        d.width = diceUnitWidth;
        d.height = diceUnitHeight;
        d.x = at(dataIndex + 1);
        d.y = at(dataIndex + 2);
        d.rotated = first == MAX_ROTATED;
        return d;
    }
    if (first < 0)
        return d;
    // The sign of the width carries the rotation: -20 means 20 wide and rotated.
    const int w = at(dataIndex + 2);
    d.offset_x = first;
    d.offset_y = at(dataIndex + 1);
    d.width = std::abs(w);
    d.height = at(dataIndex + 3);
    d.x = at(dataIndex + 4);
    d.y = at(dataIndex + 5);
    d.rotated = w < 0;
    // Tested first, so a six-value entry that fills the cell also counts as Max.
    if (d.width == diceUnitWidth && d.height == diceUnitHeight)
        d.sizeType = DiceType::Max;
    else if (d.width == 0 || d.height == 0)
        d.sizeType = DiceType::Empty;
    else
        d.sizeType = DiceType::Trimmed;
    return d;
}

void DiceEnumerator::AddDiceData(const qzTextureInfo& /*textureInfo*/, std::vector<int>& diceData,
                                 const Dice& dice) {
    // Appends the six-value form whatever the sizeType. The cell sizes must already be in the
    // list, and offset_x must not be negative or it would read as a marker.
    diceData.insert(diceData.end(), {dice.offset_x, dice.offset_y, dice.rotated ? -dice.width : dice.width,
                                     dice.height, dice.x, dice.y});
}

} // namespace qz2D::Detail
