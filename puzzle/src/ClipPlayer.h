// ClipPlayer.h — plays a clip by name on an object's SpriteAnimation, teaching its player the clip first
// (from the resource "clip/<name>") when it does not know it: the bubble's colours and end clips are more
// than a document's one clip per animation.
#pragma once

#include <string_view>

namespace engine {
class Object;
}

namespace puzzle {

// False, with a warning, when the object has no SpriteAnimation or there is no such clip.
bool playClip(engine::Object& object, std::string_view name);
// Shows frame `frame` of the named clip without playing it; false as above.
bool showClipFrame(engine::Object& object, std::string_view name, int frame);

} // namespace puzzle
