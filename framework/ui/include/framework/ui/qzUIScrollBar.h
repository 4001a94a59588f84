// qzUIScrollBar.h — mirrors a scroll view's offset with a thumb (the qzSprite of the child "__bar") on a
// track (the qzSprite on its own object), lets the thumb be dragged when "__bar" carries a button, and
// under the view's WhenDragging shows itself while the view scrolls and fades out `cooldown` seconds after
// the last onScrollFinished (through an effect component it adds when the object has none).
//
// ratio = track / content length (at most 1), the track being the bar's own length less a sliced track's
// borders; the thumb is ratio × the view's length (plus a sliced thumb's borders), squeezed by how far the
// offset runs past either end.
#pragma once

#include "framework/render/qzSprite.h"
#include "framework/ui/qzUIControl.h"
#include "framework/ui/qzUIProgressBar.h"
#include "framework/ui/qzUIScrollView.h"

namespace qz2D {

class qzUIScrollBar : public qzUIControl {
public:
    Direction direction = Direction::Vertical;
    engine::Ref<qzUIScrollView> scrollView;
    float cooldown = 0.5f; // seconds before hiding (WhenDragging)
    engine::Ref<qzSprite> bar;
    engine::Ref<qzSprite> background;
    float ratio = 1;
    float scrollOffset = 0; // thumb offset along the track
    engine::Vec3 scrollStart{0, 0, 0};
    bool dragging = false;
    int draggingID = -1;
    float cooldownTimer = 0;
    bool isCoolingDown = false;

    void UpdateRatio();
    void UpdateThumb();
    // The creation step past the slots: thumb, track, the view's listeners, the WhenDragging fade.
    void TakeSprites();

protected:
    // Runs TakeSprites at once when the sprites exist, else at Start (a sprite package makes its
    // framework sprites at its own creation, which may come later).
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    bool horizontal() const { return direction == Direction::Horizontal; }
    float trackLength() const;
    void thumbDown(qzUIEvent& e);
    void thumbUp(qzUIEvent& e);
    void thumbMoved(qzUIEvent& e);

    bool spritesPending_ = false;
};

} // namespace qz2D
