// MaxRectsPacker.cpp — the free-rectangle list: split around each placed rectangle, then pruned of
// rectangles that lie inside others.
#include "tools/atlasbuilder/MaxRectsPacker.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tools {
namespace {

// Edges that merely touch do not intersect: a rectangle at x 0 of width 10 and one at x 10 are
// neighbours. Otherwise occupy() would split free space that the placed rectangle does not cover.
bool intersects(const PackRect& a, const PackRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Equal rectangles contain each other, which is why occupy() needs a tie rule when it prunes.
bool contains(const PackRect& outer, const PackRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

} // namespace

MaxRectsPacker::MaxRectsPacker(int pageWidth, int pageHeight, bool allowRotation)
    : pageWidth_(pageWidth), pageHeight_(pageHeight), allowRotation_(allowRotation) {
    // A page without area starts with an empty free list, so bestPlace finds nothing and each
    // insert fails.
    if (pageWidth > 0 && pageHeight > 0)
        free_.push_back({0, 0, pageWidth, pageHeight, false});
}

// Only looks for a place; the space stays free until occupy() is called with the result.
std::optional<MaxRectsPacker::Choice> MaxRectsPacker::bestPlace(int width, int height) const {
    std::optional<Choice> best;
    if (width <= 0 || height <= 0)
        return best;
    auto consider = [&](const PackRect& f, int w, int h, bool rotated) {
        if (w > f.width || h > f.height)
            return;
        const int leftX = f.width - w, leftY = f.height - h;
        // A lower score is better. It starts with the smaller leftover side, so close fits are
        // preferred, followed by the larger leftover and the position. A 30 x 20 rectangle in a
        // free 100 x 25 leaves 70 and 5, giving {5, 70, y, x}.
        const Score score{std::min(leftX, leftY), std::max(leftX, leftY), f.y, f.x};
        // The strict comparison keeps the first candidate found on a tie, which makes the upright
        // position win over an equally good turned one.
        if (!best || score < best->score)
            best = Choice{{f.x, f.y, w, h, rotated}, score};
    };
    for (const PackRect& f : free_) {
        consider(f, width, height, false);
        // Turning a square changes nothing, so it is tried once.
        if (allowRotation_ && width != height)
            consider(f, height, width, true);
    }
    return best;
}

// Free rectangles may overlap, so one placement can cut several of them and the whole list is gone
// through. On an empty 100 x 100 page, a 30 x 20 rectangle at the origin leaves a 70 x 100 strip
// beside it and a 100 x 80 strip beyond it, which share a 70 x 80 area.
void MaxRectsPacker::occupy(const PackRect& used) {
    std::vector<PackRect> next;
    next.reserve(free_.size() + 4);
    for (const PackRect& f : free_) {
        if (!intersects(f, used)) {
            next.push_back(f);
            continue;
        }
        // The parts of f on each side of `used`, each as large as it can be.
        if (used.x > f.x)
            next.push_back({f.x, f.y, used.x - f.x, f.height, false});
        if (used.x + used.width < f.x + f.width)
            next.push_back({used.x + used.width, f.y, f.x + f.width - used.x - used.width, f.height, false});
        if (used.y > f.y)
            next.push_back({f.x, f.y, f.width, used.y - f.y, false});
        if (used.y + used.height < f.y + f.height)
            next.push_back(
                {f.x, used.y + used.height, f.width, f.y + f.height - used.y - used.height, false});
    }
    // Drop every rectangle inside another (of two equal ones, the later).
    std::vector<bool> dropped(next.size(), false);
    // Dropped rectangles are not used to drop others. That loses nothing, because whatever
    // contained them also contains what lies inside them.
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (dropped[i])
            continue;
        for (std::size_t j = 0; j < next.size(); ++j)
            if (i != j && !dropped[j] && contains(next[j], next[i]) && (next[i] != next[j] || j < i)) {
                dropped[i] = true;
                break;
            }
    }
    free_.clear();
    for (std::size_t i = 0; i < next.size(); ++i)
        if (!dropped[i])
            free_.push_back(next[i]);
}

std::optional<PackRect> MaxRectsPacker::insert(int width, int height) {
    const std::optional<Choice> choice = bestPlace(width, height);
    if (!choice)
        return std::nullopt;
    occupy(choice->place);
    return choice->place;
}

// Each round scores all remaining sizes against the current free list and places the best one, so
// the input order matters only for ties. Results are stored by input index: placed[i] belongs to
// sizes[i]. No sizes give an empty list.
std::optional<std::vector<PackRect>> MaxRectsPacker::insertAll(std::span<const Size> sizes) {
    std::vector<PackRect> placed(sizes.size());
    std::vector<bool> done(sizes.size(), false);
    for (std::size_t round = 0; round < sizes.size(); ++round) {
        std::optional<Choice> best;
        std::size_t bestIndex = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (done[i])
                continue;
            const std::optional<Choice> c = bestPlace(sizes[i].width, sizes[i].height);
            // Free space only shrinks from round to round, so a size without a place now will not
            // find one later, and the attempt can stop at once.
            if (!c)
                return std::nullopt;
            if (!best || c->score < best->score) {
                best = c;
                bestIndex = i;
            }
        }
        // `best` is set here: one size is finished per round, so at least one was still open in
        // this round, and a size without a place has already returned.
        occupy(best->place);
        placed[bestIndex] = best->place;
        done[bestIndex] = true;
    }
    return placed;
}

std::optional<PackedPage> packPage(std::span<const PageItem> items, int maxSide, bool allowRotation,
                                   std::string_view setName, std::string& error) {
    const std::string page = std::to_string(maxSide) + " x " + std::to_string(maxSide) + " page";
    std::vector<MaxRectsPacker::Size> sizes;
    std::int64_t area = 0;
    for (const PageItem& item : items) {
        const bool fits = (item.width <= maxSide && item.height <= maxSide);
        // `fits` also picks the message: 0 x 10 is within the page but is not a size to pack,
        // while a side above `maxSide` is too large.
        if (item.width <= 0 || item.height <= 0 || !fits) {
            error = item.name + ": " + std::to_string(item.width) + " x " + std::to_string(item.height) +
                    " texels " + (fits ? "is not a size to pack" : "is larger than the " + page);
            return std::nullopt;
        }
        sizes.push_back({item.width, item.height});
        // Widened to 64 bits before multiplying, so that large pictures do not overflow an int.
        area += std::int64_t(item.width) * item.height;
    }
    // Candidate pages: powers of two, square or twice as wide as high, smallest first.
    std::vector<std::pair<int, int>> pages;
    // For a `maxSide` of 8 this gives 1 x 1, 2 x 1, 2 x 2, 4 x 2, 4 x 4, 8 x 4 and 8 x 8.
    for (int h = 1; h <= maxSide; h *= 2) {
        pages.emplace_back(h, h);
        if (2 * h <= maxSide)
            pages.emplace_back(2 * h, h);
    }
    std::stable_sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) {
        return std::int64_t(a.first) * a.second < std::int64_t(b.first) * b.second;
    });
    for (const auto& [w, h] : pages) {
        // Pages smaller than the pictures' total area cannot hold them and are skipped without
        // packing. Three 10 x 10 pictures need 300 texels, so 16 x 16 (256) is passed over and 32
        // x 16 is the first one tried.
        if (std::int64_t(w) * h < area)
            continue;
        // Each page gets a fresh packer, since a failed attempt leaves its free list partly used.
        MaxRectsPacker packer(w, h, allowRotation);
        if (std::optional<std::vector<PackRect>> placed = packer.insertAll(sizes))
            return PackedPage{w, h, std::move(*placed)};
    }
    error =
        std::string(setName) + ": the " + std::to_string(items.size()) + " pictures do not fit one " + page;
    return std::nullopt;
}

} // namespace tools
