// MaxRectsPacker.h — packing rectangles into one page by the maximal-rectangles method with the best
// short side fit: each rectangle goes where the shorter of its two leftover edges is smallest (ties: the
// longer leftover edge, then the lower, then the further left place).
//
// Coordinates are whole texels from the page's bottom-left corner. Placed rectangles never overlap and
// never leave the page. A turned rectangle occupies height × width. Deterministic: the same sizes in the
// same order give the same places.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct PackRect {
    int x = 0, y = 0;          // bottom-left corner in the page, texels
    int width = 0, height = 0; // as placed (swapped when turned)
    bool rotated = false;      // placed a quarter turn from the size asked for

    friend bool operator==(const PackRect&, const PackRect&) = default;
};

class MaxRectsPacker {
public:
    MaxRectsPacker(int pageWidth, int pageHeight, bool allowRotation);

    // Places one rectangle; none when it fits nowhere (the page is unchanged then).
    std::optional<PackRect> insert(int width, int height);

    // Places all of them, one at a time, each time taking the one of those left that fits best (ties: the
    // earlier in the list); the answer is in the order given. None when some do not fit.
    struct Size {
        int width, height;
    };
    std::optional<std::vector<PackRect>> insertAll(std::span<const Size> sizes);

    int pageWidth() const { return pageWidth_; }
    int pageHeight() const { return pageHeight_; }

private:
    // How well a rectangle fits a free one; smaller is better.
    struct Score {
        int shortSide, longSide, y, x;
        auto operator<=>(const Score&) const = default;
    };
    struct Choice {
        PackRect place;
        Score score;
    };
    std::optional<Choice> bestPlace(int width, int height) const;
    void occupy(const PackRect& used);

    int pageWidth_, pageHeight_;
    bool allowRotation_;
    std::vector<PackRect> free_; // maximal free rectangles, none inside another
};

// One item for a page: its size and the name that error lines use for it.
struct PageItem {
    int width = 0, height = 0; // texels
    std::string name;
};

struct PackedPage {
    int width = 0, height = 0;        // texels, powers of two
    std::vector<PackRect> placements; // one per item, in item order
};

// Packs the items into the smallest power-of-two page that holds them all, trying pages by area, square
// or twice as wide as high, none larger than maxSide on an edge. None with one error line when an item
// alone is larger than the largest page (naming the item) or when the items together do not fit (naming
// `setName`, what they make up).
std::optional<PackedPage> packPage(std::span<const PageItem> items, int maxSide, bool allowRotation,
                                   std::string_view setName, std::string& error);

} // namespace tools
