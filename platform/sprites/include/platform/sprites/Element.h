// Element.h — what every component of the sprite package shares: where it draws and being hidden.
//
// Placement. A package object whose object, or an ancestor of it, holds a qz2D::qzLayer draws batched in
// the nearest such layer (Layered: qzSprite, qzSpriteFont); any other draws on its own with its object's
// transform, as suits a perspective world (StandAlone: qz3DSprite, qz3DSpriteFont). The choice is made
// once, when the component is created, and kept: re-parenting the object later does not move it between
// the two (a layered sprite stays in its layer, which keeps drawing it wherever its object goes). To
// choose again, destroy the component and add a new one.
//
// Copies. Package components are copied with their objects (World::instantiate of an object): a copy keeps
// the settings and makes its own framework parts when it is created, placed by where the copy is. The
// framework parts of the original are not copied (the engine leaves them out with a warning each).
//
// Hidden. A hidden package object is one whose object is inactive (so are its children, in the
// hierarchy); showing it activates the object again. hidden() reads it back.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>

namespace qz2D {
class qzLayer;
}

namespace sprites {

enum class Placement : std::int32_t {
    Layered = 0,    // in the nearest layer above
    StandAlone = 1, // its own mesh, drawn with its object's transform
};

// The nearest layer on `object` or an ancestor; none when there is none.
qz2D::qzLayer* layerAbove(const engine::Object& object);
// Layered when there is a layer above, else StandAlone.
Placement placementFor(const engine::Object& object);

// A value its owner's copies start without (a reference to the owner's own framework part).
template <class T> class NotCopied {
public:
    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) {
        value = T();
        return *this;
    }
    T value{};
};

class Element : public engine::Component {
public:
    // The object is inactive (by itself, not through an ancestor).
    bool hidden() const { return !object().activeSelf(); }
    // Deactivates (true) or activates (false) the object.
    void hidden(bool value) { object().setActive(!value); }
    void show() { hidden(false); }
    void hide() { hidden(true); }

    // The placement chosen at creation; before creation, what it would be now.
    Placement placement() const { return created_ ? placement_ : placementFor(object()); }
    // The framework parts exist (the component was created).
    bool created() const { return created_; }

protected:
    Element() = default;
    // A copy is not created yet: it chooses its own placement.
    Element(const Element& other) : engine::Component(other) {}

    // Chooses the placement; the first call wins.
    void choosePlacement();

    Placement placement_ = Placement::StandAlone;
    bool created_ = false;
};

} // namespace sprites
