// qzUtility.h — small generic helpers.
#pragma once

#include <utility>

namespace qz2D {

class qzUtility {
public:
    // Exchanges the two values.
    template <class T> static void Swap(T& lhs, T& rhs) {
        using std::swap;
        swap(lhs, rhs);
    }
};

} // namespace qz2D
