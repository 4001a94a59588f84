// WorldLayer.cpp — layers for made objects.
#include "runner/WorldLayer.h"

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace runner {

void putOnLayer(engine::Object& object, int layer) {
    object.setLayer(layer);
    for (engine::Transform* child : object.transform().children())
        putOnLayer(child->object(), layer);
}

} // namespace runner
