#include "FontAtlas.h"

#include <algorithm>

namespace engine {

void FontAtlas::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    skyline_.clear();
    if (width_ > 0)
        skyline_.push_back({0, 0, width_});
}

std::optional<int> FontAtlas::fitAt(std::size_t i, int w, int h) const {
    int x = skyline_[i].x;
    if (x + w > width_)
        return std::nullopt;
    int y = 0;
    // The rectangle rests on the highest segment it spans.
    for (std::size_t j = i; j < skyline_.size() && skyline_[j].x < x + w; ++j)
        y = std::max(y, skyline_[j].y);
    if (y + h > height_)
        return std::nullopt;
    return y;
}

std::optional<FontAtlas::Position> FontAtlas::insert(int w, int h) {
    if (w <= 0 || h <= 0)
        return Position{};
    std::optional<std::size_t> best;
    int bestTop = 0;
    int bestX = 0;
    int bestY = 0;
    for (std::size_t i = 0; i < skyline_.size(); ++i) {
        std::optional<int> y = fitAt(i, w, h);
        if (!y)
            continue;
        // Lowest top edge first, then leftmost: keeps the free area above in one piece.
        int top = *y + h;
        if (!best || top < bestTop || (top == bestTop && skyline_[i].x < bestX)) {
            best = i;
            bestTop = top;
            bestX = skyline_[i].x;
            bestY = *y;
        }
    }
    if (!best)
        return std::nullopt;
    place(*best, bestX, bestY, w, h);
    return Position{bestX, bestY};
}

void FontAtlas::place(std::size_t i, int x, int y, int w, int h) {
    skyline_.insert(skyline_.begin() + std::ptrdiff_t(i), Segment{x, y + h, w});
    // Segments now under the new one shrink from the left or disappear.
    std::size_t j = i + 1;
    while (j < skyline_.size()) {
        int coveredTo = skyline_[j - 1].x + skyline_[j - 1].width;
        Segment& s = skyline_[j];
        if (s.x >= coveredTo)
            break;
        int overlap = coveredTo - s.x;
        if (overlap < s.width) {
            s.x += overlap;
            s.width -= overlap;
            break;
        }
        skyline_.erase(skyline_.begin() + std::ptrdiff_t(j));
    }
    // Neighbours at the same height merge, so later fits see one wide segment.
    for (std::size_t k = 0; k + 1 < skyline_.size();) {
        if (skyline_[k].y == skyline_[k + 1].y) {
            skyline_[k].width += skyline_[k + 1].width;
            skyline_.erase(skyline_.begin() + std::ptrdiff_t(k + 1));
        } else {
            ++k;
        }
    }
}

} // namespace engine
