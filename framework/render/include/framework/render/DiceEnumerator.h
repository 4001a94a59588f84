// DiceEnumerator.h — the cells of a diced texture region, decoded from its dice list.
//
// A dice list starts with the cell size (unit width, unit height); then one entry per cell, bottom row
// first and left to right within a row:
//   -1                          EMPTY: fully transparent, no quad
//   -2, x, y                    MAX: the whole cell stored unturned at (x, y)
//   -3, x, y                    MAX_ROTATED: the whole cell stored turned at (x, y)
//   offset_x, offset_y, w, h, x, y   the opaque part |w| × h, starting at the offset inside the cell, stored
//                                    at (x, y); a negative w means stored turned
//
// The reader is a view: the list it reads (usually a region's diceData) must outlive it and stay unchanged
// while it reads. Reading never allocates.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

namespace qz2D {

class qzTextureInfo;

enum class DiceType : std::int32_t {
    Empty = 0,
    Max = 1,
    Trimmed = 2,
};

// One decoded cell.
struct Dice {
    DiceType sizeType = DiceType::Empty;
    int offset_x = 0; // where the stored part starts inside the cell, texels from the cell's left edge
    int offset_y = 0; // texels from the cell's bottom edge
    int width = 0;    // size of the stored part as displayed, texels (never negative)
    int height = 0;
    int x = 0; // where the stored part lies in the texture, texels
    int y = 0;
    bool rotated = false; // stored a quarter turn counter-clockwise

    int rotatedWidth() const { return rotated ? height : width; }
    int rotatedHeight() const { return rotated ? width : height; }
    friend bool operator==(const Dice&, const Dice&) = default;
};

namespace Detail {

// A forward reader over a dice list: MoveNext, then Current.
//   for (DiceEnumerator e = info.dices(); e.MoveNext();) use(e.Current());
//   for (const Dice& d : info.dices()) use(d);
class DiceEnumerator {
public:
    static constexpr int EMPTY = -1;
    static constexpr int MAX = -2;
    static constexpr int MAX_ROTATED = -3;

    DiceEnumerator() = default;
    // Reads the cell size from the first two values; a list shorter than that has no cells.
    explicit DiceEnumerator(std::span<const int> list);

    // Steps to the next cell; false when there is none. The first step goes to the first entry.
    bool MoveNext();
    // The cell at the current entry. An entry cut short by the end of the list reads as an empty cell.
    Dice Current() const;
    // Back to before the first cell.
    void Reset() { dataIndex = -1; }

    // Appends `dice` in the six-value form (w negated when turned), whatever its sizeType. For the packing
    // step that builds an atlas.
    static void AddDiceData(const qzTextureInfo& textureInfo, std::vector<int>& diceData, const Dice& dice);

    // A sequence of cells for range-for; each iterator reads its own copy of the reader.
    class Iterator;
    Iterator begin() const;
    Iterator end() const;

    std::span<const int> diceData; // the list read (not owned)
    int dataIndex = -1;            // position of the current entry; −1 before the first step
    int diceUnitWidth = 0;         // cell width, texels (diceData[0])
    int diceUnitHeight = 0;        // cell height, texels (diceData[1])

private:
    int at(int i) const { return i < int(diceData.size()) ? diceData[std::size_t(i)] : 0; }
};

class DiceEnumerator::Iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Dice;
    using difference_type = std::ptrdiff_t;
    using pointer = const Dice*;
    using reference = const Dice&;

    Iterator() = default;
    explicit Iterator(DiceEnumerator reader) : reader_(reader) { advance(); }
    const Dice& operator*() const { return current_; }
    const Dice* operator->() const { return &current_; }
    Iterator& operator++() {
        advance();
        return *this;
    }
    void operator++(int) { advance(); }
    // Only the end is compared: every iterator that has run out equals end().
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.done_ == b.done_; }

private:
    void advance() {
        done_ = !reader_.MoveNext();
        if (!done_)
            current_ = reader_.Current();
    }
    DiceEnumerator reader_;
    Dice current_;
    bool done_ = true;
};

inline DiceEnumerator::Iterator DiceEnumerator::begin() const {
    return Iterator(*this);
}
inline DiceEnumerator::Iterator DiceEnumerator::end() const {
    return Iterator();
}

} // namespace Detail
} // namespace qz2D
