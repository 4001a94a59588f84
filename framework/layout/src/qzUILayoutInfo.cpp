// qzUILayoutInfo.cpp — one layout pass over a document.
#include "framework/layout/qzUILayoutInfo.h"

#include <limits>

namespace qz2D {

void qzUILayoutInfo::Apply() {
    if (width < 0)
        width = std::numeric_limits<int>::max();
    if (height < 0)
        height = std::numeric_limits<int>::max();
    if (!root)
        return;
    root->Layout_PreProcess();
    root->Layout(0, 0, width, height);
    root->AdjustLines(width, height);
}

} // namespace qz2D
