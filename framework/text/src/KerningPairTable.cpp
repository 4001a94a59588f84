// KerningPairTable.cpp — the probing and growth of the pair table.
#include "framework/text/KerningPairTable.h"

#include "framework/text/qzBitmapFont.h"

#include <bit>

namespace qz2D {

KerningPairTable::KerningPairTable(std::size_t capacity) {
    if (capacity > 0)
        grow(capacity);
}

// Needs a non-empty, power-of-two table: the shift keeps the product's top log2(size) bits, so 16
// slots shift by 60 and give 0 to 15.
std::size_t KerningPairTable::home(char32_t first, char32_t second) const {
    const std::uint64_t h = qzBitmapFont::KerningTableKey::Comparer{}({first, second});
    // Fibonacci hashing spreads the comparer's packed key over the whole table.
    return std::size_t((h * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(slots_.size())));
}

int KerningPairTable::probe(char32_t first, char32_t second) const {
    if (slots_.empty())
        return 0;
    const std::size_t mask = slots_.size() - 1;
    // Ends at a free slot because inserting keeps at least half the slots unused.
    for (std::size_t i = home(first, second);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (!s.used)
            return 0;
        if (s.first == first && s.second == second)
            return s.amount;
    }
}

void KerningPairTable::insertOrAssign(char32_t first, char32_t second, int amount) {
    // Tested before the pair is looked up, so reassigning an existing pair can also grow the
    // table. With 16 slots, eight pairs fit; a ninth gives 18 > 16 and doubles it to 32.
    if (2 * (count_ + 1) > slots_.size())
        grow(count_ + 1);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(first, second);; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.used && (s.first != first || s.second != second))
            continue;
        if (!s.used) {
            s = {first, second, amount, true};
            ++count_;
            // A clear bit proves a pair absent; a set one may come from another pair equal modulo
            // 64.
            filter_[first & 63] |= std::uint64_t(1) << (second & 63);
        } else {
            s.amount = amount;
        }
        return;
    }
}

void KerningPairTable::clear() {
    for (Slot& s : slots_)
        s = Slot{};
    // The slots keep their size for refilling.
    count_ = 0;
    filter_.fill(0);
}

void KerningPairTable::grow(std::size_t minimum) {
    std::size_t size = 16;
    while (size < 2 * minimum)
        size *= 2;
    if (size <= slots_.size())
        return;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    // Reinsertion counts the pairs and sets their filter bits again, so both start from zero.
    count_ = 0;
    filter_.fill(0);
    for (const Slot& s : old)
        if (s.used)
            insertOrAssign(s.first, s.second, s.amount);
}

} // namespace qz2D
