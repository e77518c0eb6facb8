/*
 * Keeps a queue of timed calls and a list of suspended routines, and advances them from two entry
 * points: runDue fires timed calls and then resumes routines, and runEndOfFrame goes through the
 * routines again for end-of-frame waits. When a routine suspends, noteWait turns the wait left in
 * its promise into a due time or frame, which step later compares with the clock. Code run from
 * here may start, stop or cancel work, so the passes work on copies and look routines up again by
 * id.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/named_call.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Without a time source the clocks read 0, so work can be queued before setTime is called.
double gameNow(const Time* t) {
    return t ? t->time : 0;
}
double realNow(const Time* t) {
    return t ? t->unscaledTime : 0;
}
std::uint64_t frameNow(const Time* t) {
    return t ? t->frameCount : 0;
}
}  // namespace

struct Scheduler::TimedCall {
    NamedCall call;  // its component is the target (the owner of `fn`)
    std::function<void()> fn;
    double due;
    double repeat;
    std::uint64_t order;
};

// Defined here, where TimedCall is complete; the header only declares it, and the vector needs its
// size and destructor.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

std::size_t Scheduler::timedCallCount() const {
    return calls_.size();
}

void Scheduler::invoke(Component& target, std::string method, double seconds, double repeat) {
    NamedCall call;
    call.receiver = &target;
    call.method = std::move(method);
    // A negative delay counts as 0, and the growing order number keeps calls with equal due times
    // in the order they were queued.
    calls_.push_back(
        {std::move(call), nullptr, gameNow(time_) + std::max(0.0, seconds), repeat, nextOrder_++});
}

void Scheduler::invoke(Component& owner, std::function<void()> fn, double seconds, double repeat) {
    NamedCall call;
    call.receiver = &owner;
    calls_.push_back({std::move(call), std::move(fn), gameNow(time_) + std::max(0.0, seconds),
                      repeat, nextOrder_++});
}

void Scheduler::cancelInvoke(Component& target, const std::string& method) {
    std::erase_if(calls_, [&](const TimedCall& c) {
        // Calls that hold a function have no method name to match, so only the overload without a
        // name removes them.
        return c.call.receiver.get() == &target && !c.fn && c.call.method == method;
    });
}

void Scheduler::cancelInvoke(Component& target) {
    std::erase_if(calls_, [&](const TimedCall& c) { return c.call.receiver.get() == &target; });
}

bool Scheduler::isInvoking(const Component& target, const std::string& method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const TimedCall& c) {
        return c.call.receiver.get() == &target && !c.fn && c.call.method == method;
    });
}

bool Scheduler::ownerUsable(const Handle<Component>& owner) const {
    Component* c = owner.get();
    return c && c->node() && c->node()->activeInHierarchy() && !c->lifeState().destroyed;
}

// Must follow each resume that may have set a new wait. Clearing the fresh flag makes the due time
// count from the moment the wait began, not from a later look at it.
void Scheduler::noteWait(Routine::Handle h) {
    auto& p = h.promise();
    if (!p.fresh) return;
    p.fresh = false;
    if (p.wait == WaitKind::GameSeconds)
        p.due = gameNow(time_) + p.seconds;
    else if (p.wait == WaitKind::RealSeconds)
        p.due = realNow(time_) + p.seconds;
    else if (p.wait == WaitKind::NextFrame)
        p.due = static_cast<double>(frameNow(time_));
    if (p.wait == WaitKind::Child && p.child) {
        // The child starts at once, up to its own first wait.
        p.child.resume();
        noteWait(p.child);
    }
}

// The end-of-frame pass accepts only end-of-frame waits, and the normal pass the other kinds, so a
// routine resumes in the step its wait belongs to.
bool Scheduler::step(Routine::Handle h, bool endOfFrame, const std::string& name) {
    auto& p = h.promise();
    if (h.done()) return true;
    bool ready = false;
    switch (p.wait) {
        case WaitKind::None:
            ready = !endOfFrame;
            break;
        case WaitKind::GameSeconds:
            ready = !endOfFrame && gameNow(time_) >= p.due;
            break;
        case WaitKind::RealSeconds:
            ready = !endOfFrame && realNow(time_) >= p.due;
            break;
        case WaitKind::NextFrame:
            ready = !endOfFrame && static_cast<double>(frameNow(time_)) > p.due;
            break;
        case WaitKind::EndOfFrame:
            ready = endOfFrame;
            break;
        case WaitKind::Until:
            // The predicate is asked once per normal pass; an empty one counts as met.
            ready = !endOfFrame && (!p.until || p.until());
            break;
        case WaitKind::Child:
            // The innermost child advances first. Once it has finished, its parent goes on in the
            // same pass without losing a frame.
            if (p.child && !step(p.child, endOfFrame, name)) return false;
            if (p.child) {
                if (p.child.promise().error) p.error = p.child.promise().error;
                p.child.destroy();
                // Cleared after the destroy, since destroyChain would follow the handle and free
                // the frame a second time.
                p.child = {};
            }
            ready = true;
            break;
    }
    if (!ready) return false;
    // Reset before the resume, as the next co_await writes its own kind here.
    p.wait = WaitKind::None;
    h.resume();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            log::error("routine '" + name + "' failed: " + e.what());
        } catch (...) {
            log::error("routine '" + name + "' failed");
        }
        return true;
    }
    noteWait(h);
    return h.done();
}

bool Scheduler::start(Component& owner, std::string name, Routine routine) {
    if (!routine.valid()) return false;
    Routine::Handle h = routine.handle();
    // Runs the first stretch before the routine is listed. One that ends here is freed when the
    // parameter goes out of scope.
    h.resume();
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            log::error("routine '" + name + "' failed: " + e.what());
        } catch (...) {
        }
        return false;
    }
    noteWait(h);
    if (h.done()) return false;
    routines_.push_back(
        {&owner, std::move(name), std::move(routine), frameNow(time_), nextRoutineId_++, false});
    return true;
}

// A routine may stop itself (or its owner's others) while it runs: the one running now is only
// marked, and dropped once it has suspended.
void Scheduler::stop(Component& owner, const std::string& name) {
    stopWhere([&](const Running& r) { return r.owner.get() == &owner && r.name == name; });
}

void Scheduler::stopAll(Component& owner) {
    stopWhere([&](const Running& r) { return r.owner.get() == &owner; });
}

void Scheduler::stopWhere(const std::function<bool(const Running&)>& match) {
    for (auto& r : routines_)
        if (match(r)) r.cancelled = true;
    // Erasing an entry destroys its coroutine frame, which must not happen to the one now
    // executing. That one keeps its mark, and resumeRoutines drops it after it has suspended.
    std::erase_if(routines_, [&](const Running& r) { return r.cancelled && r.id != resuming_; });
}

bool Scheduler::isRunning(const Component& owner, const std::string& name) const {
    return std::any_of(routines_.begin(), routines_.end(), [&](const Running& r) {
        return r.owner.get() == &owner && r.name == name && !r.cancelled && !r.routine.done();
    });
}

// Routines come after the timed calls, so a WaitUntil can see in the same frame what a timed call
// has just changed.
void Scheduler::runDue() {
    // Timed calls, earliest first; calls added while running wait for the next frame.
    double now = gameNow(time_);
    std::vector<TimedCall> due;
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (!it->call.receiver) {
            it = calls_.erase(it);  // its component is gone
        } else if (it->due <= now) {
            // Taken out of the queue before anything runs, because a call may add to or erase from
            // calls_.
            due.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const TimedCall& a, const TimedCall& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& c : due) {
        if (!c.call.resolve()) continue;
        std::uint64_t againOrder = 0;
        if (c.repeat > 0) {
            TimedCall again = c;
            // Counted from the due time, not from now, so intervals do not drift: due at 1.0 with
            // repeat 0.5 and run at 1.02, it is next due at 1.5. After a long frame it catches up
            // by one run per pass.
            again.due = c.due + c.repeat;
            again.order = againOrder = nextOrder_++;
            // Queued before the call runs, so that a cancelInvoke made inside it removes the next
            // run too.
            calls_.push_back(std::move(again));
        }
        if (c.fn) {
            try {
                c.fn();
            } catch (const std::exception& e) {
                log::error("timed call on '" + c.call.receiver->name() + "' failed: " + e.what());
            } catch (...) {
                log::error("timed call on '" + c.call.receiver->name() + "' failed");
            }
            continue;
        }
        NoPaths paths;
        c.call.invoke("timed call", paths);
        // A repeating call that fails is said once: its next run carries the note.
        if (c.call.reported() && c.repeat > 0)
            for (auto& t : calls_)
                if (t.order == againOrder) t.call = c.call;
    }

    resumeRoutines(false);
}

void Scheduler::runEndOfFrame() {
    resumeRoutines(true);
}

// Each routine resumes at most once per pass; ones started meanwhile wait for the next pass.
void Scheduler::resumeRoutines(bool endOfFrame) {
    std::vector<std::uint64_t> ids;
    ids.reserve(routines_.size());
    for (auto& r : routines_) ids.push_back(r.id);
    auto findId = [this](std::uint64_t id) {
        return std::find_if(routines_.begin(), routines_.end(),
                            [&](const Running& r) { return r.id == id; });
    };
    for (std::uint64_t id : ids) {
        auto it = findId(id);
        if (it == routines_.end()) continue;
        if (it->cancelled || !ownerUsable(it->owner)) {
            routines_.erase(it);
            continue;
        }
        // Copied, because the routine may start others and so reallocate the list while it runs.
        // The coroutine handle stays good, since the frame does not live in the list.
        std::string name = it->name;
        resuming_ = id;
        bool finished = step(it->routine.handle(), endOfFrame, name);
        // The all-ones value means that no routine is running; ids count up from 0.
        resuming_ = ~0ull;
        if (finished || isCancelled(id)) {
            it = findId(id);  // the list may have grown meanwhile
            if (it != routines_.end()) routines_.erase(it);
        }
    }
}

bool Scheduler::isCancelled(std::uint64_t id) const {
    for (auto& r : routines_)
        if (r.id == id) return r.cancelled;
    return false;
}

void Scheduler::clear() {
    calls_.clear();
    routines_.clear();
}

}  // namespace engine
