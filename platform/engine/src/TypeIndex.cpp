#include "platform/engine/TypeIndex.h"

#include <atomic>

namespace engine::detail {

std::size_t nextTypeIndex() {
    // Identities only, handed out once per type; every world of the process uses the same ones.
    static std::atomic<std::size_t> next{0};
    return next++;
}

} // namespace engine::detail
