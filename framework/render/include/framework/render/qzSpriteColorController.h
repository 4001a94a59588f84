// qzSpriteColorController.h — multiplies one colour into a set of registered sprites.
//
// Each registered sprite keeps the colour it had when registered; the controller's colour is multiplied
// into it component by component, so a half-transparent controller halves every sprite's alpha and white
// gives each its own colour back. Sprites are held by reference: destroyed ones are skipped and dropped by
// RemoveNullSprites. "Active sprites" below are those on objects active in the hierarchy.
//
// A component only so that it can sit on an object: it switches itself off at creation and has no
// per-frame work.
#pragma once

#include "framework/render/qzSpriteBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Types.h"

#include <vector>

namespace qz2D {

class qzSpriteColorController : public engine::Component {
public:
    struct ColorInfo {
        engine::Ref<qzSpriteBase> sprite;
        engine::Color color; // the sprite's own colour when registered
    };

    engine::Color color() const { return color_; }
    // A new colour makes every registered sprite's colour its registered colour × this one.
    void color(engine::Color value);

    // A sprite already registered has its registered colour refreshed from its current colour; otherwise
    // it is appended with its current colour.
    void RegisterColor(qzSpriteBase& sprite);
    // The same for every active sprite on the object and its descendants.
    void RegisterColor(engine::Object& object);
    // Removes the sprite's first entry.
    void UnregisterColor(qzSpriteBase& sprite);
    void UnregisterColor(engine::Object& object);
    // Empties the list, then registers every active sprite on this object and its descendants.
    void RegisterAllChildren();
    // Drops the entries whose sprite has been destroyed.
    void RemoveNullSprites();
    // Enables or disables every registered sprite component.
    void EnableSprites(bool enabled);

    const std::vector<ColorInfo>& colorInfos() const { return colorInfos_; }

protected:
    void OnCreate() override { setEnabled(false); }

private:
    engine::Color color_ = engine::Color::white();
    std::vector<ColorInfo> colorInfos_; // registration order
};

} // namespace qz2D
