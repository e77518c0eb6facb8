/*
 * Plays keyframed clips on a node tree. `play` selects a clip, resets the clock and poses the
 * nodes at time 0; each `update` then calls `advance`, which moves the clock, writes the pose
 * through `sample` and only then fires the events that were passed. Events can call back into the
 * animation, so `serial_`, raised by `play` and `stop`, tells a running `advance` that its state
 * is out of date. Nodes and components found for a track are cached in `bound_` until the next
 * `play`.
 */
#include "engine/animation/animation.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/named_call.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/drawable.h"

namespace engine {

namespace {

// A looping clip far shorter than one frame would otherwise fire its events without bound.
constexpr int kMaxPassesPerFrame = 64;

// Picks the interface `trackLook` searches for. It must agree with the casts in
// `Animation::sample`: `AlphaGroup` for GroupAlpha, `Tinted` for the colour properties.
bool animatesGroup(AnimatedProperty p) {
    return p == AnimatedProperty::GroupAlpha;
}

}  // namespace

glm::vec4 AnimationTrack::sample(float time) const {
    if (keys.empty()) return glm::vec4(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than `time`. The early returns above keep it away from both ends,
    // so `next - 1` and `next` exist. With keys at 0, 0.5, 0.5 and 1, time 0.5 gives the second
    // 0.5 key as `a`, so two keys at one time make a jump.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& a = *(next - 1);
    const AnimationKey& b = *next;
    if (step || property == AnimatedProperty::Active) return a.value;
    float span = b.time - a.time;
    // With keys 0 at 0 s and 0.88 at 0.75 s, time 0.375 gives f = 0.5 and the value 0.44.
    float f = span > 0 ? (time - a.time) / span : 1.f;
    return a.value + (b.value - a.value) * f;
}

// --- playing --------------------------------------------------------------------------------

const AnimationClip* Animation::findClip(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// `clips` is a public list that may shrink during a play, so the index is checked on each use.
const AnimationClip* Animation::clip() const {
    return current_ >= 0 && current_ < static_cast<int>(clips.size()) ? &clips[current_] : nullptr;
}

const std::string& Animation::currentClip() const {
    static const std::string none;
    const AnimationClip* c = clip();
    return c ? c->name : none;
}

bool Animation::play(const std::string& clipName) {
    int index = -1;
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) {
            index = static_cast<int>(i);
            break;
        }
    // An unknown name returns before any state changes, so a clip already playing goes on.
    if (index < 0) {
        log::error("animation of '" + name() + "': no clip named '" + clipName + "'");
        return false;
    }
    current_ = index;
    playing_ = true;
    finished_ = false;
    time_ = 0;
    passStart_ = 0;
    passFresh_ = true;
    ++serial_;
    // Dropping the bindings makes each track look up its target again and lets its warning be said
    // once more in this play.
    bound_.assign(clips[index].tracks.size(), Bound{});
    eventWarned_.assign(clips[index].events.size(), false);
    // The first pose is set at once, without waiting for `update`. Events at time 0 are not fired
    // here; `passFresh_` makes the next `advance` include them.
    sample(clips[index], 0);
    return true;
}

void Animation::stop() {
    playing_ = false;
    finished_ = false;
    current_ = -1;
    time_ = 0;
    // Makes a `fireEvents` loop that is still running, when an event called `stop`, end after that
    // event.
    ++serial_;
}

double Animation::normalizedTime() const {
    const AnimationClip* c = clip();
    if (!c) return 0;
    bool loop = c->loop && c->length > 0;
    // Covers a finished clip of length 0, which has no ratio to compute. A looping clip uses the
    // time over all passes: length 2 and time 5 give 2.5.
    if (!loop && finished_) return 1;
    if (!(c->length > 0)) return 0;
    return time_ / c->length;
}

void Animation::onEnable() {
    if (!playOnEnable || clips.empty()) return;
    play(defaultClip.empty() ? clips.front().name : defaultClip);
}

void Animation::update() {
    if (!playing_) return;
    const Time& t = app().time();
    double dt = unscaledTime ? t.unscaledDeltaTime : t.deltaTime;
    // At speed 0 `advance` still runs with a step of 0: the pose is written again, and events at
    // time 0 of a fresh pass fire.
    advance(dt * std::max(0.f, speed));
}

void Animation::advance(double dt) {
    const AnimationClip* c = clip();
    if (!c) {
        playing_ = false;  // its clip was taken away
        return;
    }
    // Events may play, stop or switch this animation off: the state is settled before they run.
    std::uint64_t serial = serial_;
    double length = c->length;
    // `from` and `fresh` describe where the previous step ended, so they are read before `time_`
    // and `passFresh_` change.
    double from = time_ - passStart_;
    bool fresh = passFresh_;
    time_ += dt;

    if (!(c->loop && length > 0)) {
        // The clock stops at the length, so the last step samples the end pose and its event
        // window closes exactly there. With length 1.5, going from 1.4 by 0.3 fires the events in
        // (1.4, 1.5].
        time_ = std::min(time_, std::max(length, 0.0));
        double to = time_;
        if (time_ >= length) {
            playing_ = false;
            finished_ = true;
        }
        passFresh_ = false;
        sample(*c, to);
        fireEvents(*c, from, to, fresh, serial);
        return;
    }

    double local = time_ - passStart_;
    // Splits the time since the pass began into whole passes and a remainder. With length 1 and a
    // step of 2.5 from 0.75, `local` is 3.25, `wraps` 3, `last` 0.25 and `passStart_` becomes 3.
    // Events then fire for (0.75, 1], twice for [0, 1] and for [0, 0.25].
    double wraps = std::floor(local / length);
    double last = local - wraps * length;
    passStart_ += wraps * length;
    passFresh_ = false;
    sample(*c, last);
    if (wraps < 1) {
        fireEvents(*c, from, last, fresh, serial);
        return;
    }
    if (!fireEvents(*c, from, length, fresh, serial)) return;
    // The limit is applied as a double, before the cast, because a huge `wraps` might not fit an
    // int. The pass that was under way and the newest one are fired outside this count.
    int whole = static_cast<int>(std::min(wraps - 1, static_cast<double>(kMaxPassesPerFrame)));
    for (int i = 0; i < whole; ++i)
        if (!fireEvents(*c, 0, length, true, serial)) return;
    fireEvents(*c, 0, last, true, serial);
}

bool Animation::fireEvents(const AnimationClip& c, double from, double to, bool includeFrom,
                           std::uint64_t serial) {
    for (std::size_t i = 0; i < c.events.size(); ++i) {
        double t = c.events[i].time;
        if (t > to) break;  // sorted
        // An event exactly at `from` was fired by the previous step, unless the pass is fresh.
        // This keeps events on a step boundary from firing twice.
        if (t < from || (t == from && !includeFrom)) continue;
        fire(c, i);
        // Checked after every event, because the called method may have started another clip,
        // stopped this one or switched the behaviour off. The remaining events then belong to a
        // playback that is over.
        if (serial_ != serial || !isActiveAndEnabled()) return false;
    }
    return true;
}

void Animation::warnOnce(bool& warned, const std::string& text) const {
    if (warned) return;
    warned = true;
    log::warning("animation '" + currentClip() + "' of '" + name() + "': " + text);
}

void Animation::fire(const AnimationClip& c, std::size_t index) {
    const AnimationEvent& e = c.events[index];
    // The flags are sized in `play`; this covers events added to the clip since then.
    if (eventWarned_.size() < c.events.size()) eventWarned_.resize(c.events.size(), false);
    auto fail = [&](const std::string& text) {
        // An element of `vector<bool>` cannot bind to the `bool&` that `warnOnce` takes, so the
        // flag is copied out and written back.
        bool warned = eventWarned_[index];
        std::ostringstream what;
        what << "event " << e.method << " at " << e.time << " s: " << text;
        warnOnce(warned, what.str());
        eventWarned_[index] = warned;
    };
    Node* n = resolve(e.target);
    if (!n) return fail("no node at '" + e.target + "'");
    if (!e.component.empty() && !registry().find(e.component))
        return fail("unknown component type '" + e.component + "'");
    NamedCall call;
    call.target = n;
    call.component = e.component;
    call.method = e.method;
    call.arg = e.arg;
    // A node path given as the argument is found from the animation's node first.
    struct Relative : ReadContext {
        const Animation* self;
        Node* findNode(std::string_view path) override {
            if (Node* r = self->resolve(std::string(path))) return r;
            Engine* eng = Engine::current();
            return eng ? eng->findNode(path) : nullptr;
        }
    } ctx;
    ctx.self = this;
    NamedCall::Result r = call.call(ctx);
    if (r.status == NamedCall::Status::Failed) fail(r.error);
}

// --- targets --------------------------------------------------------------------------------

Node* Animation::resolve(const std::string& path) const {
    Node* n = node();
    if (!n) return nullptr;
    std::string_view rest = path;
    if (!rest.empty() && rest.front() == '/') {
        Engine* e = Engine::current();
        return e ? e->findNode(rest.substr(1)) : nullptr;
    }
    // Takes one segment off the front per turn. "../Box" goes to the parent, then looks for Box
    // among its children. Empty segments and "." are skipped, so "A//B" equals "A/B" and an empty
    // path gives the animation's own node. A step that finds nothing ends the loop with null.
    while (n && !rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (seg.empty() || seg == ".") continue;
        n = seg == ".." ? n->parent() : resolvePathSegment(n->children(), seg);
    }
    return n;
}

Node* Animation::trackNode(const AnimationClip& c, std::size_t track) {
    if (bound_.size() < c.tracks.size()) bound_.resize(c.tracks.size());
    Bound& b = bound_[track];
    // A node that was found is reused while its handle still gives it. Otherwise the path is
    // resolved again at each sample, so a target that appears later is picked up.
    if (Node* n = b.node.get()) return n;
    Node* n = resolve(c.tracks[track].target);
    if (!n) {
        warnOnce(b.warned, "no node at '" + c.tracks[track].target + "'");
        return nullptr;
    }
    b.node = n;
    return n;
}

Component* Animation::trackLook(const AnimationClip& c, std::size_t track, Node& n) {
    // Relies on `trackNode` having run for this track first, since that is where `bound_` grows to
    // fit.
    Bound& b = bound_[track];
    if (Component* look = b.look.get(); look && look->node() == &n) return look;
    const AnimationTrack& t = c.tracks[track];
    const TypeInfo* type = t.component.empty() ? nullptr : registry().find(t.component);
    bool group = animatesGroup(t.property);
    // A named but unregistered type gives null here and does not fall back to whichever component
    // fits. The warning below shares its flag with `trackNode`, so a track warns at most once per
    // play.
    Component* look = (!t.component.empty() && !type) ? nullptr
                      : group                         ? firstLook<AlphaGroup>(n, type)
                                                      : firstLook<Tinted>(n, type);
    if (!look) {
        std::string what = t.component.empty() ? std::string("component") : t.component;
        warnOnce(b.warned, "no " + what + " with a \"" + (group ? "alpha" : "color") +
                               "\" field on '" + n.name() + "'");
        return nullptr;
    }
    b.look = look;
    return look;
}

// Tracks are applied in list order, so when two drive the same value the later one wins.
void Animation::sample(const AnimationClip& c, double clipTime) {
    float time = static_cast<float>(clipTime);
    for (std::size_t i = 0; i < c.tracks.size(); ++i) {
        const AnimationTrack& t = c.tracks[i];
        if (t.keys.empty()) continue;
        Node* n = trackNode(c, i);
        if (!n) continue;
        glm::vec4 v = t.sample(time);
        switch (t.property) {
            case AnimatedProperty::AnchoredPosition:
                n->setAnchoredPosition(glm::vec2(v));
                break;
            case AnimatedProperty::LocalPosition: {
                glm::vec3 p(v);
                if (t.keepZ) p.z = n->localPosition().z;
                n->setLocalPosition(p);
                break;
            }
            case AnimatedProperty::Scale:
                n->setLocalScale(glm::vec3(v));
                break;
            case AnimatedProperty::Rotation: {
                // Only z is animated; x and y are read back so that the node keeps its tilt.
                glm::vec3 e = n->localEulerAngles();
                n->setLocalEulerAngles({e.x, e.y, v.x});
                break;
            }
            case AnimatedProperty::Size:
                n->setSizeDelta(glm::vec2(v));
                break;
            case AnimatedProperty::Color:
                if (Component* look = trackLook(c, i, *n))
                    dynamic_cast<Tinted&>(*look).setTint(Color(v.x, v.y, v.z, v.w));
                break;
            case AnimatedProperty::ColorAlpha:
                if (Component* look = trackLook(c, i, *n)) {
                    auto& tinted = dynamic_cast<Tinted&>(*look);
                    // Reads the current tint and replaces only its alpha, which keeps the colour
                    // set by code or by an earlier `color` track.
                    Color col = tinted.tint();
                    col.a = v.x;
                    tinted.setTint(col);
                }
                break;
            case AnimatedProperty::GroupAlpha:
                if (Component* look = trackLook(c, i, *n))
                    dynamic_cast<AlphaGroup&>(*look).setAlphaSetting(v.x);
                break;
            case AnimatedProperty::Active:
                n->setActive(v.x >= 0.5f);
                break;
        }
    }
}

// --- registry -------------------------------------------------------------------------------

void Animation::describe(TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips);
    t.field("defaultClip", &Animation::defaultClip);
    t.field("playOnEnable", &Animation::playOnEnable);
    t.field("unscaledTime", &Animation::unscaledTime);
    t.field("speed", &Animation::speed);
    t.property("enabled", &Animation::enabled, &Animation::setEnabled);
    // These three have no setter, as they are worked out from the playback state.
    t.property("isPlaying", &Animation::isPlaying, nullptr);
    t.property("normalizedTime", &Animation::normalizedTime, nullptr);
    t.property("clip", &Animation::currentClip, nullptr);
    t.method("play", &Animation::play);
    t.method("stop", &Animation::stop);
}

}  // namespace engine
