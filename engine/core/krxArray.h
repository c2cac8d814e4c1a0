// array<T>: the engine's growable vector. A full array grows to used*2+1 elements; sort() is a
// heap sort driven by the element's operator<, and binary_search() sorts first when needed.
// Elements are copy-constructed into raw memory from the array's own allocator.
#pragma once

#include "krxAllocator.h"
#include "krxTypes.h"

namespace krx {
namespace core {

namespace detail {
// Sinks heap element `element` (1-based) while a child is greater; max bounds the heap.
template <class T> inline void heapSink(T* data, s32 element, s32 max) {
    // data is addressed 1-based: element k lives at data[k - 1].
    while ((element << 1) < max) {
        s32 j = element << 1;
        if (j + 1 < max && data[j - 1] < data[j])
            j = j + 1;
        if (data[element - 1] < data[j - 1]) {
            core::swap(data[j - 1], data[element - 1]);
            element = j;
        } else {
            return;
        }
    }
}

// Unstable in-place heap sort in ascending order of operator<.
template <class T> inline void heapSort(T* data, s32 size) {
    for (s32 n = (size - 1) / 2; n >= 0; --n)
        heapSink(data, n + 1, size + 1);
    for (s32 i = size - 1; i > 0; --i) {
        core::swap(data[0], data[i]);
        heapSink(data, 1, i + 1);
    }
}
} // namespace detail

template <class T, typename TAlloc = krxAllocator<T>> class array {
public:
    array() = default;

    // Empty array with room for startCount elements.
    explicit array(u32 startCount) { reallocate(startCount); }

    array(const array& other) { copyFrom(other); }

    array(array&& other) noexcept
        : data_(other.data_), allocated_(other.allocated_), used_(other.used_),
          freeWhenDestroyed_(other.freeWhenDestroyed_), isSorted_(other.isSorted_) {
        other.data_ = nullptr;
        other.allocated_ = 0;
        other.used_ = 0;
        other.freeWhenDestroyed_ = true;
        other.isSorted_ = true;
    }

    ~array() { clear(); }

    array& operator=(const array& other) {
        if (this == &other)
            return *this;
        clear();
        copyFrom(other);
        return *this;
    }

    array& operator=(array&& other) noexcept {
        if (this == &other)
            return *this;
        clear();
        core::swap(data_, other.data_);
        core::swap(allocated_, other.allocated_);
        core::swap(used_, other.used_);
        core::swap(freeWhenDestroyed_, other.freeWhenDestroyed_);
        core::swap(isSorted_, other.isSorted_);
        return *this;
    }

    bool operator==(const array& other) const {
        if (used_ != other.used_)
            return false;
        for (u32 i = 0; i < used_; ++i)
            if (!(data_[i] == other.data_[i]))
                return false;
        return true;
    }
    bool operator!=(const array& other) const { return !(*this == other); }

    // Appends a copy of element (which may live in this array).
    void push_back(const T& element) { insert(element, used_); }

    // Inserts a copy of element at the front.
    void push_front(const T& element) { insert(element, 0); }

    // Inserts a copy of element before index (index == size() appends); the element may live
    // in this array. An index beyond the end is ignored.
    void insert(const T& element, u32 index) {
        if (index > used_)
            return;
        if (used_ + 1 > allocated_ || index < used_) {
            // The element may live in this array: copy it before the buffer moves or shifts.
            const T copy(element);
            if (used_ + 1 > allocated_)
                reallocate(used_ * 2 + 1);
            insertConstructed(copy, index);
        } else {
            insertConstructed(element, index);
        }
        isSorted_ = false;
    }

    T& operator[](u32 index) { return data_[index]; }
    const T& operator[](u32 index) const { return data_[index]; }

    T& getLast() { return data_[used_ - 1]; }
    const T& getLast() const { return data_[used_ - 1]; }

    T* pointer() { return data_; }
    const T* constPointer() const { return data_; }

    T* begin() { return data_; }
    T* end() { return data_ + used_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + used_; }

    u32 size() const { return used_; }
    u32 allocatedSize() const { return allocated_; }
    bool empty() const { return used_ == 0; }

    bool isSorted() const { return isSorted_; }
    bool freeWhenDestroyed() const { return freeWhenDestroyed_; }

    // Sets whether the array frees (and destroys) its elements when destroyed or cleared.
    void setFreeWhenDestroyed(bool value) { freeWhenDestroyed_ = value; }

    // Points the array at size elements owned elsewhere (freeWhenDestroyed false) or handed
    // over after being obtained from this array type's allocator (true).
    void setPointer(T* newData, u32 size, bool sorted = false, bool freeWhenDestroyed = true) {
        clear();
        data_ = newData;
        allocated_ = size;
        used_ = size;
        isSorted_ = sorted;
        freeWhenDestroyed_ = freeWhenDestroyed;
    }

    // Removes the element at index, moving the following ones down; out of range is ignored.
    void erase(u32 index) { erase(index, 1); }

    // Removes count elements from index on (clipped to the end).
    void erase(u32 index, u32 count) {
        if (index >= used_ || count == 0)
            return;
        if (count > used_ - index)
            count = used_ - index;
        for (u32 i = index + count; i < used_; ++i)
            data_[i - count] = data_[i];
        for (u32 i = used_ - count; i < used_; ++i)
            allocator_.destruct(&data_[i]);
        used_ -= count;
    }

    // Destroys all elements and frees the buffer.
    void clear() {
        if (freeWhenDestroyed_) {
            for (u32 i = 0; i < used_; ++i)
                allocator_.destruct(&data_[i]);
            allocator_.deallocate(data_);
        }
        data_ = nullptr;
        allocated_ = 0;
        used_ = 0;
        isSorted_ = true;
        freeWhenDestroyed_ = true;
    }

    // New buffer of exactly n elements; keeps min(used, n) elements and lowers the count.
    void reallocate(u32 n) {
        T* fresh = allocator_.allocate(n);
        const u32 keep = used_ < n ? used_ : n;
        for (u32 i = 0; i < keep; ++i)
            allocator_.construct(&fresh[i], data_[i]);
        if (freeWhenDestroyed_) {
            for (u32 i = 0; i < used_; ++i)
                allocator_.destruct(&data_[i]);
            allocator_.deallocate(data_);
        }
        data_ = fresh;
        allocated_ = n;
        used_ = keep;
        freeWhenDestroyed_ = true;
    }

    // Sets the element count to n: new elements are default-constructed, surplus ones
    // destroyed; the capacity grows to exactly n when it is too small.
    void setUsed(u32 n) {
        if (n > allocated_)
            reallocate(n);
        for (u32 i = used_; i < n; ++i)
            allocator_.constructDefault(&data_[i]);
        for (u32 i = n; i < used_; ++i)
            allocator_.destruct(&data_[i]);
        if (n > used_)
            isSorted_ = false;
        used_ = n;
    }

    // Sorts with heap sort unless the array is known to be sorted.
    void sort() {
        if (!isSorted_ && used_ > 1)
            detail::heapSort(data_, static_cast<s32>(used_));
        isSorted_ = true;
    }

    // Sorts, then searches the whole array; the index or -1.
    s32 binary_search(const T& element) {
        sort();
        return binary_search(element, 0, static_cast<s32>(used_) - 1);
    }

    // Searches [left, right] of a sorted array without sorting; the index or -1.
    s32 binary_search(const T& element, s32 left, s32 right) const {
        if (!used_)
            return -1;
        if (left < 0)
            left = 0;
        if (right > static_cast<s32>(used_) - 1)
            right = static_cast<s32>(used_) - 1;
        if (left > right)
            return -1;
        s32 m;
        do {
            m = (left + right) >> 1;
            if (element < data_[m])
                right = m - 1;
            else
                left = m + 1;
        } while ((element < data_[m] || data_[m] < element) && left <= right);
        if (!(element < data_[m]) && !(data_[m] < element))
            return m;
        return -1;
    }

    // First index whose element equals element (operator==), -1 if none.
    s32 linear_search(const T& element) const {
        for (u32 i = 0; i < used_; ++i)
            if (element == data_[i])
                return static_cast<s32>(i);
        return -1;
    }

    // Last index whose element equals element, -1 if none.
    s32 linear_reverse_search(const T& element) const {
        for (s32 i = static_cast<s32>(used_) - 1; i >= 0; --i)
            if (element == data_[i])
                return i;
        return -1;
    }

    void swap(array& other) noexcept {
        core::swap(data_, other.data_);
        core::swap(allocated_, other.allocated_);
        core::swap(used_, other.used_);
        core::swap(freeWhenDestroyed_, other.freeWhenDestroyed_);
        core::swap(isSorted_, other.isSorted_);
    }

private:
    // Room is available; shifts [index, used) up by one and places element at index.
    void insertConstructed(const T& element, u32 index) {
        if (index == used_) {
            allocator_.construct(&data_[used_], element);
        } else {
            allocator_.construct(&data_[used_], data_[used_ - 1]);
            for (u32 i = used_ - 1; i > index; --i)
                data_[i] = data_[i - 1];
            data_[index] = element;
        }
        ++used_;
    }

    // The copy owns its own buffer, so it always frees it.
    void copyFrom(const array& other) {
        if (other.allocated_ > 0) {
            data_ = allocator_.allocate(other.allocated_);
            for (u32 i = 0; i < other.used_; ++i)
                allocator_.construct(&data_[i], other.data_[i]);
        }
        allocated_ = other.allocated_;
        used_ = other.used_;
        isSorted_ = other.isSorted_;
        freeWhenDestroyed_ = true;
    }

    T* data_ = nullptr;
    u32 allocated_ = 0;
    u32 used_ = 0;
    bool freeWhenDestroyed_ = true;
    bool isSorted_ = true;
    TAlloc allocator_;
};

} // namespace core
} // namespace krx
