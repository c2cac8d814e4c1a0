// RefPtr<T>: an intrusive owning pointer to an IReferenceCounted object.
// Adopting takes over a reference the caller already holds (the result of a create* call);
// grabbing adds a new one (for a borrowed pointer from a getter). The pointer releases its
// reference when destroyed or reset.
#pragma once

#include <cstddef>
#include <utility>

#include "IReferenceCounted.h"

namespace krx {

template <class T> class RefPtr {
public:
    RefPtr() noexcept = default;
    RefPtr(std::nullptr_t) noexcept {}

    // Takes over one reference already owned by the caller.
    static RefPtr adopt(T* object) noexcept {
        RefPtr r;
        r.object_ = object;
        return r;
    }

    // Adds a reference of its own to a borrowed pointer.
    static RefPtr grab(T* object) noexcept {
        if (object)
            object->addReference();
        return adopt(object);
    }

    RefPtr(const RefPtr& other) noexcept : object_(other.object_) {
        if (object_)
            object_->addReference();
    }
    RefPtr(RefPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }

    template <class U> RefPtr(const RefPtr<U>& other) noexcept : object_(other.get()) {
        if (object_)
            object_->addReference();
    }
    template <class U> RefPtr(RefPtr<U>&& other) noexcept : object_(other.detach()) {}

    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) noexcept {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    // Releases the held reference (if any) and becomes null.
    void reset() noexcept {
        T* old = object_;
        object_ = nullptr;
        if (old)
            old->releaseReference();
    }

    // Replaces the held object by one whose reference the caller hands over.
    void resetAdopt(T* object) noexcept { RefPtr::adopt(object).swap(*this); }

    // Replaces the held object by a borrowed one, adding a reference.
    void resetGrab(T* object) noexcept { RefPtr::grab(object).swap(*this); }

    // Gives up ownership without releasing: the caller now owns that reference.
    [[nodiscard]] T* detach() noexcept {
        T* o = object_;
        object_ = nullptr;
        return o;
    }

    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

template <class T> RefPtr<T> adoptRef(T* object) noexcept { return RefPtr<T>::adopt(object); }
template <class T> RefPtr<T> grabRef(T* object) noexcept { return RefPtr<T>::grab(object); }

template <class T, class U> bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) { return a.get() == b.get(); }
template <class T, class U> bool operator!=(const RefPtr<T>& a, const RefPtr<U>& b) { return a.get() != b.get(); }
template <class T, class U> bool operator==(const RefPtr<T>& a, const U* b) { return a.get() == b; }
template <class T, class U> bool operator!=(const RefPtr<T>& a, const U* b) { return a.get() != b; }
template <class T> bool operator==(const RefPtr<T>& a, std::nullptr_t) { return !a; }
template <class T> bool operator!=(const RefPtr<T>& a, std::nullptr_t) { return static_cast<bool>(a); }

} // namespace krx
