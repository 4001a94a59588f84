// qzUIProgressBar.h — sizes a bar sprite (the qzSprite of the child object "__bar") to a progress value:
// the bar is barSize_ × progress long, or for a sliced bar its two end borders plus the rest of barSize_
// times the progress. Horizontal bars change their width, vertical ones their height.
#pragma once

#include "framework/render/qzSprite.h"
#include "framework/ui/qzUIControl.h"

namespace qz2D {

enum class Direction { Vertical = 0, Horizontal = 1 };

class qzUIProgressBar : public qzUIControl {
public:
    static const std::vector<std::string_view>& eventNames();

    qzUIEventListenerList* onProgressChanged = nullptr;
    Direction direction = Direction::Horizontal;
    engine::Ref<qzSprite> bar;

    float progress() const { return progress_; }
    // A different value is stored clamped to 0…1, the bar updated and onProgressChanged raised with the
    // stored progress (non-bubbling); the same raw value again does nothing.
    void progress(float value);
    float barSize() const { return barSize_; }
    void barSize(float value);
    static void SetBarSize(qzSprite* bar, float barSize, float progress, Direction direction);

    static const std::vector<std::string_view>& allEventNames();
    const std::vector<std::string_view>& GetEventNames() const override { return allEventNames(); }
    void CacheEventListeners() override;
    void OnProgressChanged(qzUIEvent& e) { send(onProgressChanged, e); }

protected:
    void OnCreate() override;
    // A bar sprite made after the control's creation (by a sprite package) is taken here.
    void Start() override;

    float progress_ = 0;
    float barSize_ = 0; // pixels at progress 1

private:
    void takeBar();
};

} // namespace qz2D
