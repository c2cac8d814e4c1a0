// Replaced global allocation functions that record the largest allocation while tracking is on.
// Kept in a translation unit of its own so that no caller sees through them.
#include "alloc_tracking.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_tracking{false};
std::atomic<std::size_t> g_largest{0};

void* allocate(std::size_t n) {
    if (g_tracking && n > g_largest)
        g_largest = n;
    return std::malloc(n ? n : 1);
}

} // namespace

namespace qs_test {

void startAllocationTracking() {
    g_largest = 0;
    g_tracking = true;
}

std::size_t stopAllocationTracking() {
    g_tracking = false;
    return g_largest;
}

} // namespace qs_test

void* operator new(std::size_t n) {
    if (void* p = allocate(n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = allocate(n))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
