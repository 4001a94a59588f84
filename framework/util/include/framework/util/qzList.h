// qzList.h — the framework's growable array for mesh data (positions, texture coordinates, colours,
// triangle indices).
//
// Unlike std::vector, the storage is public and written directly: `buffer` is the backing array (its
// length is the capacity) and `Count` is a plain field that callers may read and set. Shrinking keeps the
// old contents in the slots at `Count` and above ("stale" slots), `AddRange` only reserves slots that the
// caller then writes by index, `Shift` opens or closes a gap in place, and `FastToArray` / `FromArray` hand
// the storage over without copying. One scratch list per element type and world (`GetTempList`, kept by
// World::current(), or outside every world by the thread) lets mesh rebuilds run without allocating.
//
// Growth: the capacity doubles, with a floor of 4 and never less than what is needed (0, 4, 8, 16, … for
// repeated Add). Nothing allocates except growing, the sized constructor, setting `Capacity`, `TrimExcess`
// on a list that is not exact, and `ToArray`.
//
// Invariant kept by callers: 0 ≤ Count ≤ capacity. Failures are quiet: a call whose arguments fall outside
// the list logs an error and leaves the list unchanged; nothing is thrown.
//
// Not thread-safe; the scratch list is not for nested use (finish with it before the next GetTempList of
// the same T).
#pragma once

#include "framework/util/qzArray.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace qz2D {

template <class T> struct qzListScratch;

template <class T> class qzList {
public:
    // The array of length 0 shared by every empty list of this T.
    static const qzArray<T>& emptyArray() {
        static const qzArray<T> empty(0);
        return empty;
    }

    // The current world's scratch list of this T, made on first use and emptied (Clear) on every call.
    static qzList& GetTempList() {
        qzList& list = engine::World::currentLocal<qzListScratch<T>>().list;
        list.Clear();
        return list;
    }

    qzList() : buffer(emptyArray()) {}
    // `capacity` default elements and Count 0; a negative capacity logs an error and gives an empty list.
    explicit qzList(int capacity) : buffer(emptyArray()) {
        if (capacity < 0) {
            outOfRange("capacity", capacity);
            return;
        }
        if (capacity > 0)
            buffer = qzArray<T>(capacity);
    }
    // A copy owns its own storage of the same capacity, slots and Count.
    qzList(const qzList& other) : buffer(emptyArray()), Count(other.Count) {
        if (other.Capacity() > 0) {
            buffer = qzArray<T>(other.Capacity());
            std::copy(other.buffer.begin(), other.buffer.end(), buffer.begin());
        }
    }
    qzList& operator=(const qzList& other) {
        if (this != &other)
            *this = qzList(other);
        return *this;
    }
    // A moved-from list is empty and shares emptyArray.
    qzList(qzList&& other) noexcept : buffer(std::move(other.buffer)), Count(other.Count) {
        other.buffer = emptyArray();
        other.Count = 0;
    }
    qzList& operator=(qzList&& other) noexcept {
        if (this != &other) {
            buffer = std::move(other.buffer);
            Count = other.Count;
            other.buffer = emptyArray();
            other.Count = 0;
        }
        return *this;
    }

    // The length of `buffer`.
    int Capacity() const { return buffer.length(); }
    // Resizes `buffer` to exactly `value`, keeping the first min(old, value) elements (new slots default).
    // A value below Count logs an error naming "capacity" and changes nothing.
    void Capacity(int value) {
        if (value < Count) {
            outOfRange("capacity", value);
            return;
        }
        resize(value);
    }

    void Add(T _item) {
        if (!countValid())
            return;
        if (Count >= Capacity())
            GrowIfNeeded(1);
        buffer[Count] = std::move(_item);
        ++Count;
    }

    // Reserves `_count` more slots at the end; they keep whatever the buffer held there.
    void AddRange(int _count) {
        if (!countValid())
            return;
        const std::int64_t n = std::int64_t(Count) + _count;
        if (n < 0 || n > kMaxCount) {
            outOfRange("count", _count);
            return;
        }
        if (Capacity() < n)
            resize(grownCapacity(n));
        Count = int(n);
    }

    // Removes the elements _index … _index + _count − 1 by shifting the tail down (see Shift).
    void RemoveRange(int _index, int _count) {
        if (_count > 0)
            Shift(_index, -_count);
    }

    // Moves the tail of the list by `delta` places in place. A negative delta removes the −delta elements
    // in front of start − delta (start … start − delta − 1) and resets the freed slots behind the new end; a
    // positive delta opens a gap of delta slots at start that keeps old values for the caller to write.
    // A positive delta never grows the buffer: make room first (GrowIfNeeded). Needs 0 ≤ start, and
    // start − delta ≤ Count for a negative delta, Count + delta ≤ capacity for a positive one.
    void Shift(int start, int delta) {
        if (!countValid())
            return;
        if (start < 0 || (delta < 0 && std::int64_t(start) - delta > Count) ||
            (delta > 0 && std::int64_t(Count) + delta > Capacity())) {
            engine::log::error("qzList.Shift: start " + std::to_string(start) + " and delta " +
                               std::to_string(delta) + " fall outside a list of " + std::to_string(Count));
            return;
        }
        if (delta < 0)
            start -= delta;
        if (start < Count) {
            T* first = buffer.data() + start;
            T* last = buffer.data() + Count;
            if (delta > 0)
                std::move_backward(first, last, last + delta);
            else
                std::move(first, last, first + delta);
        }
        Count += delta;
        if (delta < 0)
            std::fill(buffer.data() + Count, buffer.data() + Count - delta, T{});
    }

    // Count = 0; the buffer and its contents stay.
    void Clear() { Count = 0; }

    // Makes the buffer exactly Count long (emptyArray when the list is empty).
    void TrimExcess() {
        if (Count <= 0) {
            buffer = emptyArray();
            return;
        }
        if (Count < Capacity())
            resize(Count);
    }

    // TrimExcess, then the buffer itself: the list and the caller share the array afterwards.
    qzArray<T> FastToArray() {
        TrimExcess();
        return buffer;
    }

    // A new array holding a copy of the first Count elements.
    qzArray<T> ToArray() const {
        const int n = std::clamp(Count, 0, Capacity());
        qzArray<T> out(n);
        std::copy(buffer.begin(), buffer.begin() + n, out.begin());
        return out;
    }

    // Adopts `_array` without copying: buffer = the array, Count = its length, and the caller's array
    // becomes none. A none array leaves an empty list sharing emptyArray.
    void FromArray(qzArray<T>& _array) {
        buffer = _array ? std::move(_array) : emptyArray();
        Count = buffer.length();
        _array.reset();
    }

    // Grows the capacity to max(2 × capacity, 4, Count + _newCount) when it is below Count + _newCount.
    void GrowIfNeeded(int _newCount) {
        const std::int64_t needed = std::int64_t(Count) + _newCount;
        if (Capacity() < needed)
            resize(grownCapacity(needed));
    }

    qzArray<T> buffer; // the backing storage; length = capacity; slots at Count and above are stale
    int Count = 0;     // elements in use, 0 ≤ Count ≤ capacity

private:
    static constexpr std::int64_t kMaxCount = 0x7fffffff;

    // max(2 × capacity, 4, needed), kept within int.
    int grownCapacity(std::int64_t needed) const {
        const std::int64_t grown = std::max({std::int64_t(2) * Capacity(), std::int64_t(4), needed});
        return int(std::min(kMaxCount, grown));
    }

    // Exactly `value` slots, keeping the first min(old, value) elements.
    void resize(int value) {
        if (value == Capacity())
            return;
        if (value <= 0) {
            buffer = emptyArray();
            return;
        }
        qzArray<T> grown(value);
        const int kept = std::min(value, Capacity());
        std::move(buffer.begin(), buffer.begin() + kept, grown.begin());
        buffer = std::move(grown);
    }

    // A Count outside 0 … capacity (callers may set it) would index outside the buffer.
    bool countValid() const {
        if (Count >= 0 && Count <= Capacity())
            return true;
        engine::log::error("qzList: Count " + std::to_string(Count) + " is outside the capacity " +
                           std::to_string(Capacity()));
        return false;
    }

    static void outOfRange(const char* name, std::int64_t value) {
        engine::log::error(std::string("qzList: argument out of range: ") + name + " (" +
                           std::to_string(value) + ")");
    }
};

// The scratch list GetTempList hands out; one per world (World::local) and element type.
template <class T> struct qzListScratch { qzList<T> list; };

} // namespace qz2D
