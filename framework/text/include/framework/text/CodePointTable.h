// CodePointTable.h — values by character code, found with two array reads for the 16-bit characters that
// text is mostly made of (a page of 256 entries per high byte that has any), and through a hash map for
// every other code.
//
// The values live in one array in insertion order; assigning an existing code replaces its value in place.
// Pointers from find stay valid until the next insert of a new code, clear() or the table's destruction;
// moving the table keeps them valid. Lookups allocate nothing; inserting allocates while the table grows. Not
// copyable (the page directory points into the table's own pages). Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace qz2D {

template <class T> class CodePointTable {
public:
    explicit CodePointTable(std::size_t capacity = 0) {
        values_.reserve(capacity);
        directory_.fill(kNoPage.data());
    }
    CodePointTable(CodePointTable&&) noexcept = default;
    CodePointTable& operator=(CodePointTable&&) noexcept = default;
    CodePointTable(const CodePointTable&) = delete;
    CodePointTable& operator=(const CodePointTable&) = delete;

    // The value filed under `code`, none when there is none.
    [[gnu::always_inline]] const T* find(std::int32_t code) const {
        if (std::uint32_t(code) < kPagedCodes) {
            const std::int32_t slot = directory_[std::uint32_t(code) >> kPageBits][code & kPageMask];
            if (slot < 0)
                return nullptr;
            const T* value = values_.data() + slot;
            if (!value) // never: said so that callers' tests for none fold into the one above
                __builtin_unreachable();
            return value;
        }
        if (others_.empty())
            return nullptr;
        const auto it = others_.find(code);
        return it == others_.end() ? nullptr : &values_[std::size_t(it->second)];
    }

    // Files `value` under `code`, replacing a value filed there before.
    void insertOrAssign(std::int32_t code, const T& value) {
        std::int32_t* slot = nullptr;
        if (std::uint32_t(code) < kPagedCodes) {
            std::unique_ptr<Page>& page = pages_[std::uint32_t(code) >> kPageBits];
            if (!page) {
                page = std::make_unique<Page>(kNoPage);
                directory_[std::uint32_t(code) >> kPageBits] = page->data();
            }
            slot = &(*page)[code & kPageMask];
        } else {
            slot = &others_.try_emplace(code, -1).first->second;
        }
        if (*slot >= 0) {
            values_[std::size_t(*slot)] = value;
            return;
        }
        *slot = std::int32_t(values_.size());
        values_.push_back(value);
    }

    void clear() {
        values_.clear();
        others_.clear();
        for (std::unique_ptr<Page>& page : pages_)
            page.reset();
        directory_.fill(kNoPage.data());
    }
    bool empty() const { return values_.empty(); }
    // Every value, in the order their codes were first filed.
    std::span<const T> values() const { return values_; }
    std::size_t size() const { return values_.size(); }

private:
    static constexpr int kPageBits = 8;
    static constexpr std::int32_t kPageMask = (1 << kPageBits) - 1;
    static constexpr std::uint32_t kPagedCodes = 0x10000;
    using Page = std::array<std::int32_t, 1 << kPageBits>; // slot in values_, −1 for none
    static constexpr Page kNoPage = [] {
        Page p{};
        p.fill(-1);
        return p;
    }();

    std::vector<T> values_;
    std::array<std::unique_ptr<Page>, (kPagedCodes >> kPageBits)> pages_;
    std::array<const std::int32_t*, (kPagedCodes >> kPageBits)> directory_; // a page, or kNoPage
    std::unordered_map<std::int32_t, std::int32_t> others_;                 // codes outside the pages
};

} // namespace qz2D
