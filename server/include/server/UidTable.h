// UidTable.h — user ids to 32-bit places, in one flat array (open addressing, linear probing).
//
// A board of a million users finds an entry by user id in one or two cache lines and builds its table
// without an allocation per user; ids issued one after the other lie next to each other. The table
// doubles once half its slots are taken. Nothing is removed. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace server {

class UidTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu; // no place: the id is not in the table

    // Room for `count` ids without growing.
    void reserve(std::size_t count);
    void clear();
    std::size_t size() const { return used_; }

    // The place of `uid`, or kNone.
    std::uint32_t find(std::int32_t uid) const;
    // Adds `uid` at `place` unless it is there; returns its place (the given one when added) and whether it
    // was added. `place` is not kNone.
    std::pair<std::uint32_t, bool> insert(std::int32_t uid, std::uint32_t place);

private:
    struct Slot {
        std::int32_t uid = 0;
        std::uint32_t place = kNone; // kNone: empty
    };

    std::size_t home(std::int32_t uid) const;
    void rehash(std::size_t slots);

    std::vector<Slot> slots_; // a power of two in size, or empty
    std::size_t used_ = 0;
    std::size_t mask_ = 0; // slots - 1
};

} // namespace server
