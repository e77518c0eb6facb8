// Timed calls and waiting routines.
//
// A timed call runs a named method of a component (a `NamedCall`) or a function after a delay in
// game seconds; `repeat` > 0 makes it run again at that interval. A timed call is dropped when
// its component is destroyed; it still runs while the node is inactive. A call that fails (no
// such method, or it throws) is logged once and the frame goes on.
// Routines (see routine.h) are owned by a component, and dropped when it is destroyed or its
// node is inactive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
struct Time;

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();

    // --- timed calls ----------------------------------------------------------------------
    void invoke(Component& target, std::string method, double seconds, double repeat = 0);
    void invoke(Component& owner, std::function<void()> fn, double seconds, double repeat = 0);
    void cancelInvoke(Component& target, const std::string& method);  // every call of that name
    void cancelInvoke(Component& target);                             // every call of it
    bool isInvoking(const Component& target, const std::string& method) const;

    // --- routines -------------------------------------------------------------------------
    // Starts `routine` at once (up to its first wait). Returns false if it finished at once.
    bool start(Component& owner, std::string name, Routine routine);
    void stop(Component& owner, const std::string& name);  // every routine of that name
    void stopAll(Component& owner);
    bool isRunning(const Component& owner, const std::string& name) const;
    std::size_t routineCount() const { return routines_.size(); }
    std::size_t timedCallCount() const;

    // --- driven by the engine -------------------------------------------------------------
    void setTime(const Time* time) { time_ = time; }
    void runDue();         // step 4: timed calls, then routines
    void runEndOfFrame();  // step 8: routines waiting for the end of the frame
    void clear();

  private:
    struct TimedCall;  // a NamedCall or a function, when it is due (scheduler.cpp)
    struct Running {
        Handle<Component> owner;
        std::string name;
        Routine routine;
        std::uint64_t startedFrame;
        std::uint64_t id;
        bool cancelled;
    };
    void stopWhere(const std::function<bool(const Running&)>& match);
    void resumeRoutines(bool endOfFrame);
    bool isCancelled(std::uint64_t id) const;
    // Resumes `h` (or its innermost awaited child) if its wait is over. Returns true when the
    // whole chain has finished.
    bool step(Routine::Handle h, bool endOfFrame, const std::string& name);
    void noteWait(Routine::Handle h);
    bool ownerUsable(const Handle<Component>& owner) const;

    const Time* time_ = nullptr;
    std::vector<TimedCall> calls_;
    std::vector<Running> routines_;
    std::uint64_t nextOrder_ = 0;
    std::uint64_t nextRoutineId_ = 0;
    std::uint64_t resuming_ = ~0ull;
};

}  // namespace engine
