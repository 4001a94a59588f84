// qzArray.h — a fixed-length array with shared ownership: the storage behind qzList and the arrays it
// hands out.
//
// Copies share the same storage (like an array reference): writing through one copy is seen by all of
// them, and the storage lives until the last copy lets go. A default-made array is none: length 0, no
// storage. Making an array allocates once; copying, moving and reading never allocate.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>

namespace qz2D {

template <class T> class qzArray {
public:
    qzArray() = default;
    // `length` default-valued elements; a length of 0 or less gives an array of length 0 (not none).
    explicit qzArray(int length)
        : data_(std::make_shared<T[]>(std::size_t(std::max(length, 0)))), length_(std::max(length, 0)) {}

    int length() const { return length_; }
    bool empty() const { return length_ == 0; }
    // True when the array has storage (possibly of length 0); false for none.
    explicit operator bool() const { return data_ != nullptr; }

    T* data() const { return data_.get(); }
    T& operator[](int i) const { return data_[std::size_t(i)]; }
    T* begin() const { return data(); }
    T* end() const { return data() + length_; }
    std::span<T> span() const { return {data(), std::size_t(length_)}; }

    // True when both name the same storage (two nones are the same).
    bool sameAs(const qzArray& other) const {
        return !data_.owner_before(other.data_) && !other.data_.owner_before(data_);
    }
    // Lets go of the storage: the array becomes none.
    void reset() {
        data_.reset();
        length_ = 0;
    }

private:
    std::shared_ptr<T[]> data_;
    int length_ = 0; // number of elements in data_
};

} // namespace qz2D
