/*
 * Builds a record for a new tween, then moves it frame by frame from its start value to its end,
 * writing the result to a node, a component or a callback. The service's methods fill in a record
 * and `add` files it under an id; a `Tween` handle looks that id up again each time a setter is
 * called. `update` drives `advance`, which waits out the delay, calls `begin` once to read the
 * start value, then `apply`, and `finish` at the end. Cancelling only sets `done`, and `purge`
 * frees such records once no update is running, because callbacks may start or cancel tweens in
 * the middle of the loop.
 */
#include "engine/tween/tween_service.h"

#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/named_call.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"

namespace engine {

namespace detail {

// The kind decides which property `begin` reads and `apply` writes. MoveWorld lasts only until the
// tween starts: `begin` turns it into MoveLocal.
enum class TweenKind {
    MoveWorld,
    MoveLocal,
    MoveAnchored,
    Scale,
    Punch,
    RotateZ,
    ShakePosition,
    ShakeRotation,
    Alpha,
    Color,
    Value,
};

// Holds either a function or a named call. The `named` flag tells a call that was set up from the
// empty one that is there by default.
struct TweenCallback {
    std::function<void()> fn;
    NamedCall call;
    bool named = false;

    bool set() const { return fn || named; }
    // A named callback lives as long as its component (and its node argument).
    bool usable() const { return !named || call.targetAlive(); }
};

struct TweenRecord {
    TweenId id = 0;
    TweenKind kind = TweenKind::Value;
    // The handle goes empty when the node does, so `hasNode` is needed to tell a tween that lost
    // its node from a value tween that never had one.
    Handle<Node> node;
    bool hasNode = false;
    Handle<Component> owner;
    bool hasOwner = false;

    // One layout serves the different kinds: positions, scales and Euler angles use xyz, anchored
    // positions xy, a z rotation z, an alpha or plain value x, and a colour all four as r, g, b,
    // a. For node tweens `start` means nothing until `begin` has run.
    glm::vec4 start{0}, end{0};
    glm::vec4 amount{0};     // moveBy delta, punch amount, shake strength
    bool relative = false;   // end = start + amount, read when the tween starts
    Handle<Component> look;  // the AlphaGroup or Tinted component tweened
    bool lookAlphaOfColor = false;

    float duration = 0;
    float delay = 0;  // left to wait
    // A double, because many small frame times are added to it and a float would drift sooner in a
    // long loop.
    double elapsed = 0;
    Ease ease = kDefaultEase;
    int pingPongCycles = -1;  // -1: no loop; 0: without end
    bool ignoreTimeScale = false;
    bool started = false;
    bool done = false;  // finished or cancelled; removed after the update

    TweenCallback onStart, onComplete;
    std::function<void(float)> onUpdateFn;
    NamedCall onUpdateCall;
    bool onUpdateNamed = false;
};

}  // namespace detail

using detail::TweenCallback;
using detail::TweenKind;
using detail::TweenRecord;

namespace {

// Runs a callback; a failing one is logged and does not stop the other tweens.
template <class F>
bool guarded(const char* what, F&& run) {
    // Nothing thrown may get past here. An exception leaving `update` would skip the rest of the
    // list and leave `updating_` set, and new tweens would then stay in `incoming_` unpurged.
    try {
        run();
        return true;
    } catch (const std::exception& e) {
        log::error(std::string("tween ") + what + ": " + e.what());
    } catch (...) {
        log::error(std::string("tween ") + what + " failed");
    }
    return false;
}

// A function wins over a named call, and a callback with neither does nothing.
void invoke(TweenCallback& cb, const char* what) {
    if (cb.fn) {
        guarded(what, cb.fn);
        return;
    }
    if (!cb.named) return;
    // A node argument goes by its path of the moment; the call resolves it to that very node.
    if (Node* argNode = cb.call.argIsNode ? cb.call.argNode.get() : nullptr) {
        Engine* e = Engine::current();
        // The path is worked out now rather than when the callback was set, so a node renamed or
        // moved in the tree since then is still found.
        cb.call.arg = e ? e->pathOf(argNode) : argNode->path();
    }
    cb.call.invoke((std::string("tween ") + what).c_str());
}

TweenCallback named(Component& target, std::string method) {
    TweenCallback cb;
    cb.call.receiver = &target;
    cb.call.method = std::move(method);
    cb.named = true;
    return cb;
}

// An empty `fn` gives a callback that counts as not set, so passing one to a setter clears the
// earlier callback.
TweenCallback function(std::function<void()> fn) {
    TweenCallback cb;
    cb.fn = std::move(fn);
    return cb;
}

// The signed difference from `from` to `to` the shorter way round, in (-180, 180].
float shortestDelta(float from, float to) {
    // `fmod` keeps the sign of the difference, so d lies between -360 and 360 and one correction
    // is enough. From 350 to 10: -340, then +360 gives 20. From 180 to 0: -180 becomes 180, so a
    // half turn goes the positive way.
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

// `e` is not clamped, so curves that overshoot 1 carry the value past `b` and back.
glm::vec4 lerp4(const glm::vec4& a, const glm::vec4& b, float e) {
    return a + (b - a) * e;
}

// Tells whether the things a tween depends on still exist. `advance` drops the tween when this is
// false, so `begin` and `apply` can use the node pointer without testing it.
bool usable(const TweenRecord& r) {
    if (r.hasNode && !r.node) return false;
    if (r.hasOwner) {
        Component* o = r.owner.get();
        // A component marked destroyed counts as gone even while its handle still finds it.
        if (!o || o->lifeState().destroyed) return false;
    }
    // The start callback runs once, so after the start its component may disappear without ending
    // the tween.
    if (!r.started && !r.onStart.usable()) return false;
    if (!r.onComplete.usable()) return false;
    // Tested only while the named update call is in use. When `apply` gives up on a failing call
    // it clears the flag, and the receiver no longer matters.
    if (r.onUpdateNamed && !r.onUpdateCall.receiver) return false;
    return true;
}

}  // namespace

// --- the handle -----------------------------------------------------------------------------

bool Tween::running() const {
    return service_ && service_->record(id_);
}

Tween& Tween::setDelay(float seconds) {
    // Once the tween has started the delay is used up, so the call is ignored. Negative, infinite
    // and NaN delays become 0.
    if (auto* r = service_ ? service_->record(id_) : nullptr; r && !r->started)
        r->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.f;
    return *this;
}

Tween& Tween::setEase(Ease ease) {
    if (auto* r = service_ ? service_->record(id_) : nullptr) r->ease = ease;
    return *this;
}

Tween& Tween::setLoopPingPong(int cycles) {
    // Zero and negative counts both mean without end. The record's own default of -1 (no loop)
    // cannot be set again from here.
    if (auto* r = service_ ? service_->record(id_) : nullptr)
        r->pingPongCycles = cycles > 0 ? cycles : 0;
    return *this;
}

Tween& Tween::setIgnoreTimeScale(bool ignore) {
    if (auto* r = service_ ? service_->record(id_) : nullptr) r->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::setOnStart(std::function<void()> fn) {
    if (auto* r = service_ ? service_->record(id_) : nullptr) r->onStart = function(std::move(fn));
    return *this;
}

Tween& Tween::setOnStart(Component& target, std::string method) {
    if (auto* r = service_ ? service_->record(id_) : nullptr)
        r->onStart = named(target, std::move(method));
    return *this;
}

Tween& Tween::setOnComplete(std::function<void()> fn) {
    if (auto* r = service_ ? service_->record(id_) : nullptr)
        r->onComplete = function(std::move(fn));
    return *this;
}

Tween& Tween::setOnComplete(Component& target, std::string method) {
    if (auto* r = service_ ? service_->record(id_) : nullptr)
        r->onComplete = named(target, std::move(method));
    return *this;
}

Tween& Tween::setOnComplete(Component& target, std::string method, Json arg) {
    if (auto* r = service_ ? service_->record(id_) : nullptr) {
        r->onComplete = named(target, std::move(method));
        r->onComplete.call.arg = std::move(arg);
    }
    return *this;
}

Tween& Tween::setOnComplete(Component& target, std::string method, Node& arg) {
    if (auto* r = service_ ? service_->record(id_) : nullptr) {
        r->onComplete = named(target, std::move(method));
        // With a node argument the callback depends on two objects: if either the component or
        // this node goes, `usable` fails and the whole tween is dropped, not just its completion.
        r->onComplete.call.argNode = &arg;
        r->onComplete.call.argIsNode = true;
    }
    return *this;
}

Tween& Tween::setOnUpdate(std::function<void(float)> fn) {
    if (auto* r = service_ ? service_->record(id_) : nullptr) {
        r->onUpdateFn = std::move(fn);
        // A tween has one update callback, so each setter switches off the other form.
        r->onUpdateNamed = false;
    }
    return *this;
}

Tween& Tween::setOnUpdate(Component& target, std::string method) {
    if (auto* r = service_ ? service_->record(id_) : nullptr) {
        r->onUpdateFn = nullptr;
        // Starts from a fresh call so that nothing of the previous one carries over, such as a
        // failure already reported.
        r->onUpdateCall = NamedCall();
        r->onUpdateCall.receiver = &target;
        r->onUpdateCall.method = std::move(method);
        r->onUpdateNamed = true;
    }
    return *this;
}

// --- the service ----------------------------------------------------------------------------

TweenService::TweenService() = default;
TweenService::~TweenService() = default;

namespace {
// What a node tween's value means: where it ends, how far it goes from where it starts, or the
// strength of a punch or shake around where it is.
enum class Goal { EndAt, MoveBy, Strength };

// Fills in what is known when the tween is created. The start value is left for `begin`, so a
// delayed tween sets out from where the node is when the delay ends.
std::unique_ptr<TweenRecord> nodeTween(TweenKind kind, Node& node, Goal goal, glm::vec4 value,
                                       float seconds) {
    auto r = std::make_unique<TweenRecord>();
    r->kind = kind;
    r->node = &node;
    r->hasNode = true;
    // A NaN or infinite length becomes 0, and `advance` treats 0 or less as a tween that reaches
    // its end on its first step.
    r->duration = std::isfinite(seconds) ? seconds : 0.f;
    if (goal == Goal::EndAt) {
        r->end = value;
    } else {
        r->amount = value;
        r->relative = goal == Goal::MoveBy;
    }
    return r;
}
}  // namespace

Tween TweenService::moveTo(Node& node, glm::vec3 worldPosition, float seconds) {
    return add(
        nodeTween(TweenKind::MoveWorld, node, Goal::EndAt, glm::vec4(worldPosition, 0), seconds));
}

Tween TweenService::moveBy(Node& node, glm::vec3 worldDelta, float seconds) {
    return add(
        nodeTween(TweenKind::MoveWorld, node, Goal::MoveBy, glm::vec4(worldDelta, 0), seconds));
}

Tween TweenService::moveLocalTo(Node& node, glm::vec3 localPosition, float seconds) {
    return add(
        nodeTween(TweenKind::MoveLocal, node, Goal::EndAt, glm::vec4(localPosition, 0), seconds));
}

Tween TweenService::moveLocalBy(Node& node, glm::vec3 localDelta, float seconds) {
    return add(
        nodeTween(TweenKind::MoveLocal, node, Goal::MoveBy, glm::vec4(localDelta, 0), seconds));
}

Tween TweenService::moveAnchoredTo(Node& node, glm::vec2 anchoredPosition, float seconds) {
    return add(nodeTween(TweenKind::MoveAnchored, node, Goal::EndAt,
                         glm::vec4(anchoredPosition, 0, 0), seconds));
}

Tween TweenService::moveAnchoredBy(Node& node, glm::vec2 delta, float seconds) {
    return add(
        nodeTween(TweenKind::MoveAnchored, node, Goal::MoveBy, glm::vec4(delta, 0, 0), seconds));
}

Tween TweenService::scaleTo(Node& node, glm::vec3 localScale, float seconds) {
    return add(nodeTween(TweenKind::Scale, node, Goal::EndAt, glm::vec4(localScale, 0), seconds));
}

Tween TweenService::scaleTo(Node& node, float uniformScale, float seconds) {
    return scaleTo(node, glm::vec3(uniformScale), seconds);
}

Tween TweenService::punchScale(Node& node, glm::vec3 amount, float seconds) {
    return add(nodeTween(TweenKind::Punch, node, Goal::Strength, glm::vec4(amount, 0), seconds));
}

// Turns the shorter way to the angle, while `rotateBy` keeps the full amount: rotating by 720
// makes two whole turns.
Tween TweenService::rotateTo(Node& node, float zDegrees, float seconds) {
    return add(
        nodeTween(TweenKind::RotateZ, node, Goal::EndAt, glm::vec4(0, 0, zDegrees, 0), seconds));
}

Tween TweenService::rotateBy(Node& node, float zDegrees, float seconds) {
    return add(
        nodeTween(TweenKind::RotateZ, node, Goal::MoveBy, glm::vec4(0, 0, zDegrees, 0), seconds));
}

Tween TweenService::shakePosition(Node& node, glm::vec3 strength, float seconds) {
    return add(
        nodeTween(TweenKind::ShakePosition, node, Goal::Strength, glm::vec4(strength, 0), seconds));
}

Tween TweenService::shakeRotation(Node& node, glm::vec3 strengthDegrees, float seconds) {
    return add(nodeTween(TweenKind::ShakeRotation, node, Goal::Strength,
                         glm::vec4(strengthDegrees, 0), seconds));
}

Tween TweenService::alphaTo(Node& node, float alpha, float seconds) {
    return add(nodeTween(TweenKind::Alpha, node, Goal::EndAt, glm::vec4(alpha, 0, 0, 0), seconds));
}

Tween TweenService::colorTo(Node& node, Color color, float seconds) {
    return add(nodeTween(TweenKind::Color, node, Goal::EndAt,
                         glm::vec4(color.r, color.g, color.b, color.a), seconds));
}

Tween TweenService::value(float from, float to, float seconds,
                          std::function<void(float)> onUpdate) {
    auto r = std::make_unique<TweenRecord>();
    r->kind = TweenKind::Value;
    // Both ends are known here, so `begin` has nothing to read for this kind.
    r->start = glm::vec4(from, 0, 0, 0);
    r->end = glm::vec4(to, 0, 0, 0);
    r->duration = std::isfinite(seconds) ? seconds : 0.f;
    r->onUpdateFn = std::move(onUpdate);
    return add(std::move(r));
}

Tween TweenService::value(Component& owner, float from, float to, float seconds,
                          std::function<void(float)> onUpdate) {
    Tween t = value(from, to, seconds, std::move(onUpdate));
    // The record is already filed, but no update can run between `add` and these lines, so the
    // owner is in place before the first step.
    if (TweenRecord* r = record(t.id())) {
        r->owner = &owner;
        r->hasOwner = true;
        if (owner.node()) {
            // Tying the tween to the owner's node as well means that `cancel` and `isTweening` for
            // that node include it.
            r->node = owner.node();
            r->hasNode = true;
        }
    }
    return t;
}

Tween TweenService::add(std::unique_ptr<TweenRecord> r) {
    r->id = nextId_++;
    TweenId id = r->id;
    // The map holds a plain pointer to the record. It stays valid when the unique_ptr moves from
    // one list to the other, because the record itself does not move.
    byId_[id] = r.get();
    (updating_ ? incoming_ : records_).push_back(std::move(r));
    return Tween(this, id);
}

TweenRecord* TweenService::record(TweenId id) const {
    auto it = byId_.find(id);
    // A finished or cancelled record can remain in the map until the next purge. Hiding it here is
    // what turns setters on an old handle into no-ops.
    return (it != byId_.end() && !it->second->done) ? it->second : nullptr;
}

Tween TweenService::find(TweenId id) {
    return record(id) ? Tween(this, id) : Tween();
}

bool TweenService::cancel(TweenId id) {
    TweenRecord* r = record(id);
    if (!r) return false;
    r->done = true;
    // During an update the loop may be inside this very record, so it is only marked, and `update`
    // purges when the loop is over.
    if (!updating_) purge();
    return true;
}

int TweenService::cancel(const Node& node) {
    int n = 0;
    // Both lists are searched, so a tween started earlier in the same update is cancelled too.
    for (auto* list : {&records_, &incoming_})
        for (auto& r : *list)
            if (!r->done && r->hasNode && r->node.get() == &node) {
                r->done = true;
                ++n;
            }
    if (n && !updating_) purge();
    return n;
}

void TweenService::cancelAll() {
    for (auto* list : {&records_, &incoming_})
        for (auto& r : *list) r->done = true;
    if (!updating_) purge();
}

bool TweenService::isTweening(TweenId id) const {
    return record(id) != nullptr;
}

bool TweenService::isTweening(const Node& node) const {
    for (auto* list : {&records_, &incoming_})
        for (auto& r : *list)
            if (!r->done && r->hasNode && r->node.get() == &node) return true;
    return false;
}

std::size_t TweenService::count() const {
    std::size_t n = 0;
    for (auto* list : {&records_, &incoming_})
        for (auto& r : *list)
            if (!r->done && usable(*r)) ++n;
    return n;
}

Random& TweenService::random() {
    Engine* e = Engine::current();
    return e ? e->random() : fallbackRandom_;
}

void TweenService::update(float dt, float unscaledDt) {
    // Written as a negated test so that NaN becomes 0 along with negative times. With a time of 0
    // tweens are still stepped: one without a delay starts, and one of zero length completes.
    if (!(dt > 0)) dt = 0;
    if (!(unscaledDt > 0)) unscaledDt = 0;
    updating_ = true;
    // Tweens started meanwhile wait in `incoming_`, so this list does not change under the loop.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        TweenRecord& r = *records_[i];
        if (!r.done) advance(r, r.ignoreTimeScale ? unscaledDt : dt);
    }
    updating_ = false;
    purge();
}

void TweenService::purge() {
    std::erase_if(records_, [this](const std::unique_ptr<TweenRecord>& r) {
        if (!r->done) return false;
        // The map entry has to go together with the record, or `record` would follow a pointer to
        // freed memory.
        byId_.erase(r->id);
        return true;
    });
    for (auto& r : incoming_) {
        if (r->done)
            byId_.erase(r->id);
        else
            records_.push_back(std::move(r));
    }
    incoming_.clear();
}

// Reads the start value, settles the end and runs the start callback. Returns false when that
// callback cancelled the tween or destroyed something it needs, and the caller must then not touch
// the node.
bool TweenService::begin(TweenRecord& r) {
    r.started = true;
    Node* n = r.node.get();
    switch (r.kind) {
        case TweenKind::MoveWorld: {
            // The goal is kept in the parent's space and the tween moves the local position: a
            // window resized or a phone turned mid-way rescales the canvas, and the node must
            // still end where it was sent, not at a window pixel that has since moved.
            glm::vec3 from = n->position();
            glm::vec3 to = r.relative ? from + glm::vec3(r.amount) : glm::vec3(r.end);
            Node* parent = n->parent();
            r.kind = TweenKind::MoveLocal;
            // The delta is already part of `to`. Left set, the flag would make the line after the
            // switch replace this end with one built from the world delta in local space.
            r.relative = false;
            r.start = glm::vec4(n->localPosition(), 0);
            r.end = glm::vec4(parent ? parent->inverseTransformPoint(to) : to, 0);
            break;
        }
        case TweenKind::MoveLocal:
        case TweenKind::ShakePosition:
            r.start = glm::vec4(n->localPosition(), 0);
            break;
        case TweenKind::MoveAnchored:
            r.start = glm::vec4(n->anchoredPosition(), 0, 0);
            break;
        case TweenKind::Scale:
        case TweenKind::Punch:
            r.start = glm::vec4(n->localScale(), 0);
            break;
        case TweenKind::RotateZ: {
            r.start = glm::vec4(n->localEulerAngles(), 0);
            float target = r.end.z;
            // Copies x and y from the start so that only z turns. With z at 350 and a target of 10
            // the end is 370, which keeps the motion going forwards through 360 instead of back
            // through 180.
            r.end = r.start;
            r.end.z =
                r.relative ? r.start.z + r.amount.z : r.start.z + shortestDelta(r.start.z, target);
            break;
        }
        case TweenKind::ShakeRotation:
            r.start = glm::vec4(n->localEulerAngles(), 0);
            break;
        case TweenKind::Alpha:
            // A group's alpha is preferred and a picture's colour alpha is the second choice. With
            // neither, `look` stays empty: the tween writes nothing but still runs its time and
            // its callbacks.
            if (Component* g = firstLook<AlphaGroup>(*n)) {
                r.look = g;
                r.start.x = dynamic_cast<AlphaGroup&>(*g).alphaSetting();
            } else if (Component* p = firstLook<Tinted>(*n)) {
                r.look = p;
                r.lookAlphaOfColor = true;
                r.start.x = dynamic_cast<Tinted&>(*p).tint().a;
            }
            break;
        case TweenKind::Color:
            if (Component* p = firstLook<Tinted>(*n)) {
                r.look = p;
                Color c = dynamic_cast<Tinted&>(*p).tint();
                r.start = glm::vec4(c.r, c.g, c.b, c.a);
            }
            break;
        case TweenKind::Value:
            break;
    }
    // RotateZ has worked out its own end above, and MoveWorld has cleared the flag.
    if (r.relative && r.kind != TweenKind::RotateZ) r.end = r.start + r.amount;
    // Runs after the start value has been read, so if the callback changes the tweened property,
    // the `apply` that follows overwrites the change.
    if (r.onStart.set()) invoke(r.onStart, "start callback");
    return !r.done && usable(r);
}

void TweenService::advance(TweenRecord& r, float dt) {
    if (!usable(r)) {
        r.done = true;  // its target or a callback's component is gone: dropped silently
        return;
    }
    if (!r.started) {
        r.delay -= dt;
        if (r.delay > 0) return;
        // Carrying the rest over keeps chained timings independent of the frame rate. With 0.05 s
        // left to wait and a frame of 0.08 s, the delay becomes -0.03 and the tween begins 0.03 s
        // in.
        dt = -r.delay;  // what is left of this frame after the delay
        r.delay = 0;
        if (!begin(r)) return;
    }
    r.elapsed += dt;

    float t = 1;
    bool finished = false;
    if (r.pingPongCycles < 0) {
        finished = !(r.duration > 0) || r.elapsed >= r.duration;
        t = finished ? 1.f : static_cast<float>(r.elapsed / r.duration);
    } else if (!(r.duration > 0)) {
        // With no length there is nothing to travel: a counted loop finishes at once back at its
        // start, and an endless one holds the end value.
        finished = r.pingPongCycles > 0;
        t = finished ? 0.f : 1.f;
    } else {
        // One cycle is there and back, so 3 cycles of a 2 s tween finish after 12 s.
        double period = 2.0 * r.duration;
        if (r.pingPongCycles > 0 && r.elapsed >= period * r.pingPongCycles) {
            finished = true;
            t = 0;
        } else {
            // Keep the clock within one period so an endless loop does not lose precision.
            if (r.pingPongCycles == 0) r.elapsed = std::fmod(r.elapsed, period);
            double phase = std::fmod(r.elapsed, period);
            // The second half runs the fraction back down. With a duration of 2 and a phase of 3,
            // t is 2 - 1.5 = 0.5. The ease is then applied to t, so the way back retraces the way
            // there.
            t = static_cast<float>(phase < r.duration ? phase / r.duration
                                                      : 2.0 - phase / r.duration);
        }
    }
    // The final value is written before `finish`, so the completion callback finds the node
    // already in place.
    apply(r, t, finished);
    if (finished) finish(r);
}

// Works in two steps: the first switch computes the value `v` and the progress `e`, the second
// writes `v` to its target. The update callback comes last and sees the new value in place.
void TweenService::apply(TweenRecord& r, float t, bool finished) {
    Node* n = r.node.get();
    float e;
    glm::vec4 v;
    switch (r.kind) {
        case TweenKind::Punch:
            e = t;
            v = r.start;
            if (!finished)
                for (int i = 0; i < 3; ++i) v[i] += punch(r.amount[i], t);
            break;
        case TweenKind::ShakePosition:
        case TweenKind::ShakeRotation: {
            e = t;
            glm::vec4 offset{0};
            if (!finished) {
                Random& rnd = random();
                // The shake fades out in a straight line: a strength of 10 at t = 0.75 gives
                // offsets within 2.5 either way. An axis of strength 0 draws no random number.
                float left = 1.f - t;
                for (int i = 0; i < 3; ++i)
                    if (r.amount[i] != 0) offset[i] = rnd.range(-1.f, 1.f) * r.amount[i] * left;
            }
            v = r.start + offset;
            break;
        }
        default:
            e = evaluate(r.ease, t);
            // The exact end (or, for a finished ping-pong, the exact start) rather than a sum
            // that may miss it by rounding.
            v = finished ? (r.pingPongCycles < 0 ? r.end : r.start) : lerp4(r.start, r.end, e);
            break;
    }

    switch (r.kind) {
        case TweenKind::MoveWorld:
            n->setPosition(glm::vec3(v));
            break;
        case TweenKind::MoveLocal:
        case TweenKind::ShakePosition:
            n->setLocalPosition(glm::vec3(v));
            break;
        case TweenKind::MoveAnchored:
            n->setAnchoredPosition(glm::vec2(v));
            break;
        case TweenKind::Scale:
        case TweenKind::Punch:
            n->setLocalScale(glm::vec3(v));
            break;
        case TweenKind::RotateZ:
        case TweenKind::ShakeRotation:
            n->setLocalEulerAngles(glm::vec3(v));
            break;
        case TweenKind::Alpha:
            if (Component* g = r.look.get()) {
                if (!r.lookAlphaOfColor) {
                    dynamic_cast<AlphaGroup&>(*g).setAlphaSetting(v.x);
                } else {
                    auto& tinted = dynamic_cast<Tinted&>(*g);
                    // The tint is read afresh at each step and only its alpha replaced, so red,
                    // green and blue set meanwhile by other code or another tween are kept.
                    Color c = tinted.tint();
                    c.a = v.x;
                    tinted.setTint(c);
                }
            }
            break;
        case TweenKind::Color:
            // If the component has gone while the node lives on, nothing is written, but the tween
            // keeps its time and still completes.
            if (Component* p = r.look.get())
                dynamic_cast<Tinted&>(*p).setTint(Color(v.x, v.y, v.z, v.w));
            break;
        case TweenKind::Value:
            break;
    }

    // Punches and shakes report the plain time fraction, since they take no ease. For eased tweens
    // the number can pass 1 when the curve overshoots.
    float progress = r.kind == TweenKind::Value ? v.x : e;
    if (r.onUpdateFn) {
        guarded("update callback", [&] { r.onUpdateFn(progress); });
    } else if (r.onUpdateNamed) {
        NoPaths paths;
        if (!r.onUpdateCall.invoke("tween update callback", paths, progress) &&
            r.onUpdateCall.reported())
            r.onUpdateNamed = false;  // said once; the tween goes on without it
    }
}

void TweenService::finish(TweenRecord& r) {
    // Asked again because the update callback that has just run may have destroyed the
    // completion's component or node.
    bool callable = usable(r);
    // Set before the call so that inside the completion the handle's setters and `cancel` find no
    // tween, and the callback being run cannot be replaced through its own handle.
    r.done = true;  // no longer running while its completion runs
    if (callable && r.onComplete.set()) invoke(r.onComplete, "completion");
}

}  // namespace engine
