// TypeIndex.h — a small dense number per type, for tables kept per world and indexed by type.
//
// The numbers are handed out on first use of each type (0, 1, 2, …) and never change; they are identities
// only, the same in every world of the process.
#pragma once

#include <cstddef>

namespace engine::detail {

std::size_t nextTypeIndex();

template <class T> std::size_t typeIndex() {
    static const std::size_t index = nextTypeIndex();
    return index;
}

} // namespace engine::detail
