// qzUIUtility.h — geometry shared by the layout's scene objects.
#pragma once

#include "framework/render/qzPlane.h"
#include "platform/engine/Types.h"

namespace qz2D {

class qzUIUtility {
public:
    // The offset of the plane's anchor from its centre, z = 0: TopLeft (−w/2, h/2) … BotRight (w/2, −h/2);
    // any other anchor (0, 0). The plane's own offset and scale do not enter.
    static engine::Vec3 GetOffset(const qzPlane& plane);
};

} // namespace qz2D
