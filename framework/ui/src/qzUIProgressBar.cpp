// qzUIProgressBar.cpp — the bar's length from the progress.
#include "framework/ui/qzUIProgressBar.h"

#include "platform/engine/Transform.h"

#include <algorithm>

namespace qz2D {

// Sizes a child sprite in proportion to a progress value between 0 and 1. The sprite is looked up
// at creation and, if it is not there yet, again at start. After that a change of progress or of
// full length goes through SetBarSize, and a progress change also raises an event with the new
// ratio, even while there is no sprite.
const std::vector<std::string_view>& qzUIProgressBar::eventNames() {
    static const std::vector<std::string_view> names{"onProgressChanged"};
    return names;
}

const std::vector<std::string_view>& qzUIProgressBar::allEventNames() {
    static const std::vector<std::string_view> names = joinNames(qzUIControl::allEventNames(), eventNames());
    return names;
}

void qzUIProgressBar::CacheEventListeners() {
    qzUIControl::CacheEventListeners();
    onProgressChanged = slot("onProgressChanged");
}

void qzUIProgressBar::OnCreate() {
    qzUIControl::OnCreate();
    takeBar();
}

void qzUIProgressBar::Start() {
    if (!bar)
        takeBar();
}

void qzUIProgressBar::takeBar() {
    if (engine::Transform* child = transform().findChild("__bar"))
        bar = child->object().getComponent<qzSprite>();
    // Applied at once, so values set before the sprite was found take effect.
    SetBarSize(bar.get(), barSize_, progress_, direction);
}

void qzUIProgressBar::progress(float value) {
    if (value == progress_)
        return;
    progress_ = std::clamp(value, 0.0f, 1.0f);
    SetBarSize(bar.get(), barSize_, progress_, direction);
    qzUIRatioEvent e;
    e.bubbles = false;
    e.ratio = progress_;
    OnProgressChanged(e);
}

void qzUIProgressBar::barSize(float value) {
    if (value == barSize_)
        return;
    barSize_ = value;
    SetBarSize(bar.get(), barSize_, progress_, direction);
}

void qzUIProgressBar::SetBarSize(qzSprite* bar, float barSize, float progress, Direction direction) {
    if (!bar)
        return;
    const bool horizontal = direction == Direction::Horizontal;
    float length = barSize * progress;
    // The borders of a sliced sprite keep their size and only the middle scales. With barSize 100,
    // borders of 10 and 10 and progress 0.5 the length is 20 + 80 × 0.5 = 60; at progress 0 it is
    // still 20.
    if (bar->spriteType() == qzSpriteType::Sliced) {
        const float ends = horizontal ? bar->leftBorderSize() + bar->rightBorderSize()
                                      : bar->topBorderSize() + bar->bottomBorderSize();
        length = ends + (barSize - ends) * progress;
    }
    if (horizontal)
        bar->width(length);
    else
        bar->height(length);
}

} // namespace qz2D
