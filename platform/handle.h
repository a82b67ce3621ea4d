// Weak handles to engine objects: every stored reference to an object or component is one.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>

namespace pf {

void LogDeadHandle(std::string_view what);

// Shared by an engine object and every handle to it; cleared when the object is destroyed.
struct Life {
    bool alive = true;
};

class Object {
public:
    Object() : life_(std::make_shared<Life>()) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool alive() const { return life_->alive; }
    const std::shared_ptr<Life>& life() const { return life_; }

protected:
    explicit Object(std::shared_ptr<Life> shared) : life_(std::move(shared)) {}
    void Kill() { life_->alive = false; }

private:
    std::shared_ptr<Life> life_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {
        if (p) life_ = p->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.get())) {}

    bool alive() const { return ptr_ && life_ && life_->alive; }
    explicit operator bool() const { return alive(); }
    // None once the object is destroyed.
    T* get() const { return alive() ? ptr_ : nullptr; }
    // Only for code that has just tested alive(); a dead handle here is a logged no-op caller error.
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // Runs f on the object when it lives; otherwise logs and does nothing.
    template <class F>
    void call(F&& f, std::string_view what = "handle") const {
        if (T* p = get()) f(*p);
        else LogDeadHandle(what);
    }
    template <class U>
    Handle<U> as() const {
        return Handle<U>(dynamic_cast<U*>(get()));
    }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Handle& a, const T* p) { return a.get() == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Life> life_;
};

}  // namespace pf
