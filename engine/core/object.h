// Objects and handles.
//
// Every node and component is an `Object`. The engine owns them all; game code holds `Handle`s,
// which read as empty once their target has been destroyed (at the end of the frame in which
// `destroy` was asked for). A handle costs a pointer and a weak reference; reading it checks the
// weak reference, so a handle to a dead object never dangles.
//
// A handle converts implicitly only upward (`Handle<Image>` to `Handle<Graphic>`); going down
// is `handle.as<Image>()`, which checks the type and reads empty when it is not one.
// Dereferencing an empty handle with `*` is a programming error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/assert.h"

namespace engine {

class Object {
  public:
    Object() : alive_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t id() const { return id_; }
    // A weak token that expires when this object is destroyed.
    std::weak_ptr<char> aliveToken() const { return alive_; }
    bool destroyPending() const { return destroyPending_; }

  protected:
    // Called by the owner right before deletion: every handle reads empty from here on.
    void expireHandles() { alive_.reset(); }
    friend class Node;
    friend class Engine;
    bool destroyPending_ = false;

  private:
    static std::uint64_t nextId() {
        static std::uint64_t n = 0;
        return ++n;
    }
    std::shared_ptr<char> alive_;
    std::uint64_t id_ = nextId();
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : ptr_(object) {
        if (object) token_ = static_cast<const Object*>(object)->aliveToken();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : Handle(static_cast<T*>(other.get())) {}

    // The same object as a `U`, or an empty handle when it is not one (or is gone).
    template <class U>
    Handle<U> as() const {
        return Handle<U>(dynamic_cast<U*>(get()));
    }

    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const {
        T* p = get();
        if (!p) [[unlikely]]
            detail::assertFailed("get()", "dereferenced an empty handle", __FILE__, __LINE__, true);
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { *this = Handle(); }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
