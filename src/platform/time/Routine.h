// Timed routines: C++ coroutines that a behaviour starts by name and that wait in game time.
//
//   Routine Foo::blink() {
//       co_await WaitForSeconds(1);   // game time: stretched by a low time scale, frozen at 0
//       co_await NextFrame();
//       co_await EndOfFrame();
//       co_await WaitUntil([this] { return ready; });
//   }
//
// A routine runs synchronously up to its first wait when started, and is resumed by the
// engine once per frame when its wait is over. It ends when its object is deactivated or removed.
#pragma once

#include <exception>
#include <functional>

#include "platform/time/Coroutine.h"

namespace platform {

double CurrentGameTime(); // game time of the running engine

struct RoutineWait {
    enum class Kind { None, Seconds, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    double until = 0;
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        bool failed = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failed = true; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    bool Failed() const { return handle_ && handle_.promise().failed; }
    // Runs the routine up to its next wait; clears the wait first.
    void Resume() {
        if (!Done()) {
            handle_.promise().wait = {};
            handle_.resume();
        }
    }
    const RoutineWait& Wait() const { return handle_.promise().wait; }
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes in the first frame whose game time is at least now + seconds (0: the next frame).
inline detail::WaitAwaiter WaitForSeconds(double seconds) {
    return {{RoutineWait::Kind::Seconds, CurrentGameTime() + seconds, nullptr}};
}
inline detail::WaitAwaiter NextFrame() { return {{RoutineWait::Kind::NextFrame, 0, nullptr}}; }
// Resumes after this frame has been drawn.
inline detail::WaitAwaiter EndOfFrame() { return {{RoutineWait::Kind::EndOfFrame, 0, nullptr}}; }
// Checked once per frame, from the next frame on.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Until, 0, std::move(condition)}};
}

} // namespace platform
