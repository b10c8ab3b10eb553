#pragma once

#include <atomic>
#include <concepts>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

namespace talvero {

template <class T>
class Guarded;

// Holds a Guarded cell's lock while it lives. Leaving the holder's scope by an exception poisons the cell:
// the value may be half-updated, and every later locker is told so.
template <class T>
class Guard {
public:
    Guard(Guard&& other) noexcept = default;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
        if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_lock_) cell_->poisoned_ = true;
    }

    T& operator*() const { return cell_->value_; }
    T* operator->() const { return &cell_->value_; }

private:
    friend class Guarded<T>;
    explicit Guard(Guarded<T>& cell)
        : cell_(&cell), lock_(cell.mutex_), exceptions_at_lock_(std::uncaught_exceptions()) {}

    Guarded<T>* cell_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_lock_;
};

// What lock() gives: always the guard (the lock is held either way), and whether the cell was poisoned.
// Callers that can go on with the data as found take guard() regardless; others answer error().
template <class T>
class [[nodiscard]] LockResult {
public:
    bool ok() const { return !poisoned_; }
    explicit operator bool() const { return ok(); }

    Guard<T>& guard() & { return guard_; }
    Guard<T> guard() && { return std::move(guard_); }

    std::string error() const {
        return poisoned_ ? "poisoned lock: another task failed inside" : std::string();
    }

private:
    friend class Guarded<T>;
    LockResult(Guard<T> guard, bool poisoned) : guard_(std::move(guard)), poisoned_(poisoned) {}

    Guard<T> guard_;
    bool poisoned_;
};

// A value behind a mutex, reached only through lock(). Shared with tasks as std::shared_ptr<Guarded<T>>.
//
//   auto locked = state.is_capturing.lock();
//   if (!locked) return error("Failed to acquire lock: " + locked.error());
//   *locked.guard() = true;
template <class T>
class Guarded {
public:
    template <class... Args>
    requires std::constructible_from<T, Args...>
    explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...) {}

    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    // Waits for the lock. Poisoning does not keep the lock from being taken.
    LockResult<T> lock() {
        Guard<T> guard(*this);
        return LockResult<T>(std::move(guard), poisoned_.load());
    }

    bool is_poisoned() const { return poisoned_.load(); }
    // For a holder that has repaired the value.
    void clear_poison() { poisoned_.store(false); }

private:
    friend class Guard<T>;

    std::mutex mutex_;
    std::atomic<bool> poisoned_{false};
    T value_;
};

}  // namespace talvero
