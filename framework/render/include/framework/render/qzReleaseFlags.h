// qzReleaseFlags.h — the hide flags the framework gives the objects and assets it makes at run time.
#pragma once

#include "platform/engine/EngineObject.h"

namespace qz2D {

struct qzReleaseFlags {
    // Hidden, never saved and not editable (61): the batch objects of a layer.
    static constexpr engine::HideFlags hideAndDontSave = engine::HideFlags::HideAndDontSave;
    // Not editable (8).
    static constexpr engine::HideFlags notEditable = engine::HideFlags::NotEditable;
};

} // namespace qz2D
