// UidTable.cpp — ids folded into a power-of-two array; probes run forward and wrap.
#include "server/UidTable.h"

#include <bit>

namespace server {

std::size_t UidTable::home(std::int32_t uid) const {
    // The server issues ids one after the other, so a board's ids are mostly dense: near ids go to near
    // slots, and a table built in id order is written front to back. The high half folded in keeps ids
    // that differ only there (strides of 2^16) apart.
    const std::uint32_t id = std::uint32_t(uid);
    return std::size_t(id ^ (id >> 16)) & mask_;
}

void UidTable::clear() {
    slots_.clear();
    used_ = 0;
    mask_ = 0;
}

void UidTable::reserve(std::size_t count) {
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, count * 2));
    if (wanted > slots_.size()) {
        rehash(wanted);
    }
}

void UidTable::rehash(std::size_t slots) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{});
    mask_ = slots - 1;
    used_ = 0;
    for (const Slot& slot : old) {
        if (slot.place != kNone) {
            insert(slot.uid, slot.place);
        }
    }
}

std::uint32_t UidTable::find(std::int32_t uid) const {
    if (slots_.empty()) {
        return kNone;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = home(uid);; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.place == kNone || slot.uid == uid) {
            return slot.place;
        }
    }
}

std::pair<std::uint32_t, bool> UidTable::insert(std::int32_t uid, std::uint32_t place) {
    if ((used_ + 1) * 2 > slots_.size()) {
        reserve(used_ + 1);
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = home(uid);; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.place == kNone) {
            slot = Slot{uid, place};
            ++used_;
            return {place, true};
        }
        if (slot.uid == uid) {
            return {slot.place, false};
        }
    }
}

} // namespace server
