// WorldLayer.h — puts a made object (an effect burst, say) on the layer of the world it appears in, so only
// that world's camera draws it.
#pragma once

namespace engine {
class Object;
}

namespace runner {
// The object and everything under it take layer `layer` (0…31).
void putOnLayer(engine::Object& object, int layer);
} // namespace runner
