// TextSprites.h — every created text sprite of a world, for work that touches them all (giving every text
// sprite the current font).
//
// A text sprite joins the list when it is created and leaves it when destroyed, so the list holds those of
// hidden objects too (they were created while active); one on an object that has never been active has
// not been created and is not listed. The list is kept per world (World::local), in creation order;
// reading it costs nothing. Main thread only.
#pragma once

#include <span>
#include <vector>

namespace engine {
class World;
}

namespace sprites {

class TextSprite;

class TextSprites {
public:
    std::span<TextSprite* const> all() const { return list_; }

    void add(TextSprite& sprite);
    void remove(TextSprite& sprite);

private:
    std::vector<TextSprite*> list_;
};

// The world's list.
TextSprites& textSprites(engine::World& world);

} // namespace sprites
