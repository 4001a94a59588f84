// MsgQue.h — a fixed-capacity queue of any values, under its own lock. General purpose: the client keeps
// its own line queues (LineQueue.h).
//
// Full is quiet: an Add beyond the capacity drops the value. Removing shifts later entries down.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <mutex>

class MsgQue {
public:
    static constexpr std::int32_t kCapacity = 10;

    const std::int32_t Limit = 0; // reserved; never set
    const std::int32_t Capa = 0;  // reserved; never set

    // Stores `v` at index Count when Count < kCapacity; otherwise drops it.
    void Add(std::any v);
    // As Add, and logs "Lock" before taking the lock and "Lock End" after storing (none when full).
    void AddD(std::any v);
    // Logs "Remove!!!"; for 0 <= idx < Count returns the entry and moves every later one down a place;
    // any other index gives an empty value and changes nothing.
    std::any Remove(std::int32_t idx);
    std::int32_t Count() const;

private:
    bool store(std::any& v); // under the lock

    mutable std::mutex mutex_;
    std::int32_t count_ = 0;                // entries held
    std::array<std::any, kCapacity> list{}; // slots 0 … count_-1 hold entries, oldest first
};
