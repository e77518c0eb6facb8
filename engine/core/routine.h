// Waiting routines: C++20 coroutines that span frames.
//
//   Routine fadeOut(Image* img) {
//       for (int i = 0; i < 10; ++i) { ...; co_await WaitForSeconds{0.05f}; }
//   }
//   scheduler.start(*this, "fadeOut", fadeOut(img));
//
// A routine runs at once up to its first wait, then resumes in step 4 of the frame in which its
// wait is over (end-of-frame waits resume in step 8). It belongs to a component: when that
// component's node is destroyed or deactivated the routine is dropped without resuming. A
// routine may await another routine, which then runs to its end first.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Child };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;  // for timed waits, as asked
        double due = 0;      // filled in by the scheduler
        bool fresh = false;  // a wait set since the scheduler last looked
        std::function<bool()> until;
        std::coroutine_handle<promise_type> child;  // owned while awaited
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    Handle release() { return std::exchange(h_, {}); }
    void reset() {
        if (h_) destroyChain(h_);
        h_ = {};
    }
    static void destroyChain(Handle h) {
        if (h.promise().child) destroyChain(h.promise().child);
        h.destroy();
    }

    // Awaiting a routine runs it as a child: the parent resumes after the child has finished.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(Handle parent) noexcept {
        auto& p = parent.promise();
        p.wait = WaitKind::Child;
        p.child = release();
        p.fresh = true;
    }
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

namespace detail {
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::WaitBase {  // game time (scaled)
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::GameSeconds;
        h.promise().seconds = seconds;
        h.promise().fresh = true;
    }
};

struct WaitForSecondsRealtime : detail::WaitBase {  // real time, ignores the time scale
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::RealSeconds;
        h.promise().seconds = seconds;
        h.promise().fresh = true;
    }
};

struct NextFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::NextFrame;
        h.promise().fresh = true;
    }
};

struct WaitForEndOfFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::EndOfFrame;
        h.promise().fresh = true;
    }
};

struct WaitUntil : detail::WaitBase {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::Until;
        h.promise().until = predicate;
        h.promise().fresh = true;
    }
};

}  // namespace engine
