/*
 * Keeps entries packed at the front of a fixed array; adding to a full one drops the entry.
 */
#include "net/MsgQue.h"

#include "platform/engine/Log.h"

// Caller holds mutex_. v is moved from only if there is room.
bool MsgQue::store(std::any& v) {
    if (count_ >= kCapacity)
        return false;
    list[static_cast<std::size_t>(count_)] = std::move(v);
    ++count_;
    return true;
}

void MsgQue::Add(std::any v) {
    std::lock_guard lock(mutex_);
    store(v);
}

void MsgQue::AddD(std::any v) {
    engine::log::info("Lock");
    std::lock_guard lock(mutex_);
    if (store(v))
        engine::log::info("Lock End");
}

std::any MsgQue::Remove(std::int32_t idx) {
    engine::log::info("Remove!!!");
    std::lock_guard lock(mutex_);
    if (idx < 0 || idx >= count_)
        return {};
    auto at = static_cast<std::size_t>(idx);
    std::any entry = std::move(list[at]);
    // Closes the gap in order: removing index 1 of 4 moves entries 2 and 3 down, and slot 3 is
    // then emptied.
    for (std::size_t i = at; i + 1 < static_cast<std::size_t>(count_); ++i)
        list[i] = std::move(list[i + 1]);
    --count_;
    list[static_cast<std::size_t>(count_)].reset();
    return entry;
}

std::int32_t MsgQue::Count() const {
    std::lock_guard lock(mutex_);
    return count_;
}
