#pragma once

#include <glib-object.h>

#include <utility>

namespace talvero::framework::gtk {

// Owns one reference to a GObject (or to any type with its own ref/unref pair).
template <class T, auto Ref = g_object_ref, auto Unref = g_object_unref>
class GObjectPtr {
public:
    GObjectPtr() = default;
    // Takes over a reference the caller owns (a "transfer full" return value).
    static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
    // Adds a reference of its own (a "transfer none" value).
    static GObjectPtr share(T* object) {
        if (object) Ref(object);
        return GObjectPtr(object);
    }

    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr&& other) noexcept {
        if (this != &other) reset(std::exchange(other.object_, nullptr));
        return *this;
    }
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    ~GObjectPtr() { reset(nullptr); }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    explicit GObjectPtr(T* object) : object_(object) {}
    void reset(T* object) {
        if (object_) Unref(object_);
        object_ = object;
    }

    T* object_ = nullptr;
};

// Frees a g_malloc'ed value (strings from GLib and WebKit).
struct GFreeDeleter {
    void operator()(void* memory) const { g_free(memory); }
};

}  // namespace talvero::framework::gtk
