// krxAllocator<T>: the allocator object held inside every string and array.
// Raw memory comes from the global operator new and goes back through the same allocator
// object; elements are constructed and destroyed in place by the owning container.
#pragma once

#include <cstddef>
#include <new>

#include "krxTypes.h"

namespace krx {
namespace core {

template <typename T> class krxAllocator {
public:
    virtual ~krxAllocator() = default;

    // Raw, uninitialised room for count elements.
    T* allocate(size_t count) {
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(internalAllocate(count * sizeof(T)));
    }

    // Returns memory obtained from allocate(); null is ignored.
    void deallocate(T* memory) {
        if (memory)
            internalFree(memory);
    }

    void construct(T* where, const T& value) { new (static_cast<void*>(where)) T(value); }
    void constructDefault(T* where) { new (static_cast<void*>(where)) T(); }
    void destruct(T* where) { where->~T(); }

protected:
    virtual void* internalAllocate(size_t bytes) { return ::operator new(bytes); }
    virtual void internalFree(void* memory) { ::operator delete(memory); }
};

} // namespace core
} // namespace krx
