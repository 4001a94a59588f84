// KerningPairTable.h — kerning amounts by character pair, read for almost every pair of neighbouring
// characters when text is measured: most pairs have no amount, so a 64 × 64 bit filter over the low bits
// of both characters answers them before the table is probed.
//
// Open addressing over a power-of-two array kept at most half full, keys compared and hashed by
// qzBitmapFont::KerningTableKey's comparer. Lookups allocate nothing; inserting allocates while the table
// grows. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qz2D {

class KerningPairTable {
public:
    explicit KerningPairTable(std::size_t capacity = 0);

    // The amount filed for (first, second), else 0.
    int find(char32_t first, char32_t second) const {
        if (!(filter_[first & 63] >> (second & 63) & 1))
            return 0;
        return probe(first, second);
    }
    // Files `amount` for (first, second), replacing an amount filed there before.
    void insertOrAssign(char32_t first, char32_t second, int amount);
    void clear();
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    struct Slot {
        char32_t first = 0;
        char32_t second = 0;
        int amount = 0;
        bool used = false;
    };

    int probe(char32_t first, char32_t second) const;
    std::size_t home(char32_t first, char32_t second) const;
    void grow(std::size_t minimum);

    std::vector<Slot> slots_; // size a power of two, or empty
    std::size_t count_ = 0;
    std::array<std::uint64_t, 64> filter_{}; // bit (second & 63) of word (first & 63): some pair has them
};

} // namespace qz2D
