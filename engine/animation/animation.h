// Keyframed animation clips written in scene files, played by the `Animation` behaviour.
//
// A clip moves, scales, turns, colours, fades and switches nodes below the animation's own node
// over its length, and calls named methods at given times (the way panels of the game run their
// entry points). The behaviour plays one clip at a time; enabling it (or activating its node)
// plays the default clip from the start. It advances in `update` on game time (scaled), or on
// real time with `unscaledTime`.
//
// Clip format (the "clips" setting is a list of these):
//
//   {"name": "Open", "length": 1.5, "loop": false,
//    "tracks": [
//      {"target": "Box", "property": "scale",
//       "keys": [{"time": 0, "value": 0}, {"time": 0.75, "value": [0.88, 0.88, 1]}]},
//      {"target": "", "property": "color.a", "interpolation": "step",
//       "keys": [[0, 0], [0.5, 1]]}],
//    "events": [{"time": 0.5, "target": "..", "component": "TransitionEffect",
//                "method": "_LevelScaleAnim"},
//               {"time": 1.0, "method": "_FadeEffect", "arg": 0.5}]}
//
//   name         unique within the animation
//   length       seconds; defaults to the latest key or event time
//   loop         plays again from the start at the end, without end
//   target       path of a node relative to the animation's node: "" (the node itself), "A/B",
//                ".." (the parent), "#2" (child 2); a path starting with "/" is looked up in the
//                scene. A missing node is skipped (and said once per play).
//   property     anchoredPosition [x, y] · position (local) [x, y(, z)] · scale s or [x, y(, z)]
//                · rotation (z degrees) · size [w, h] (size delta) · color (of the node's picture:
//                its first Tinted component) [r, g, b(, a)] or "#RRGGBB(AA)" · color.a (that
//                colour's alpha) · alpha (of the node's group: its first AlphaGroup component)
//                · active (true / false; always stepped)
//   component    optional, for color / color.a / alpha: the registered type to use
//   interpolation "linear" (default) or "step"; keys are {"time": t, "value": v} or [t, v]
//   events       call `method` (with `arg` when given) on the component of type `component` of
//                `target` ("" by default), or on the first component there that has the method.
//                The call is a NamedCall (named_call.h); a failing one is said once per play.
//                An event fires once per pass when playback reaches its time, also when one frame
//                jumps over several events or passes.
//
// Before its first key a track holds the first key's value, after its last key the last one.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

enum class AnimatedProperty {
    AnchoredPosition,
    LocalPosition,
    Scale,
    Rotation,
    Size,
    Color,
    ColorAlpha,
    GroupAlpha,
    Active,
};

struct AnimationKey {
    float time = 0;
    glm::vec4 value{0};  // as many components as the property has
};

struct AnimationTrack {
    std::string target;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string component;
    bool step = false;
    bool keepZ = false;              // position keys of [x, y] only: z is left as it is
    std::vector<AnimationKey> keys;  // sorted by time; at least one

    glm::vec4 sample(float time) const;
};

struct AnimationEvent {
    float time = 0;
    std::string target;
    std::string component;
    std::string method;
    Json arg;  // null: no argument
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time
};

template <>
struct Codec<AnimationClip> : PlainCodec<AnimationClip> {
    static std::string name() { return "animation clip"; }
    static void read(const Json& j, AnimationClip& v, ReadContext& ctx);  // the format above
    static Json write(const AnimationClip& v, const WriteContext& w);
};
template <>
struct ValueCodecFor<AnimationClip> : CompiledCodec<AnimationClip> {};

class Animation : public Behaviour {
  public:
    // --- settings ---------------------------------------------------------------------------
    std::vector<AnimationClip> clips;
    std::string defaultClip;  // empty: the first clip
    bool playOnEnable = true;
    bool unscaledTime = false;  // advance on real time
    float speed = 1;            // 0 holds the clip; negative counts as 0

    // --- playing ----------------------------------------------------------------------------
    bool play(const std::string& clipName);  // from the start; false (and logged) when unknown
    void stop();                             // keeps the pose; normalizedTime reads 0 after
    bool isPlaying() const { return playing_; }
    const std::string& currentClip() const;  // empty when none
    // Time over the current clip's length: past 1 for a looping clip that has come round, 1 for
    // a non-looping one that has finished, 0 when nothing has played.
    double normalizedTime() const;
    const AnimationClip* findClip(const std::string& name) const;

    void onEnable() override;
    void update() override;
    static void describe(TypeBuilder<Animation>& t);

  private:
    struct Bound {
        Handle<Node> node;
        Handle<Component> look;
        bool warned = false;
    };
    const AnimationClip* clip() const;
    void advance(double dt);
    void sample(const AnimationClip& clip, double clipTime);
    // Fires the events in (from, to], or [from, to] when `includeFrom`. False once an event has
    // changed the playback (a new play, a stop, the animation switched off).
    bool fireEvents(const AnimationClip& clip, double from, double to, bool includeFrom,
                    std::uint64_t serial);
    void fire(const AnimationClip& clip, std::size_t index);
    Node* resolve(const std::string& path) const;
    Node* trackNode(const AnimationClip& clip, std::size_t track);
    Component* trackLook(const AnimationClip& clip, std::size_t track, Node& node);
    void warnOnce(bool& warned, const std::string& text) const;

    int current_ = -1;
    bool playing_ = false;
    bool finished_ = false;
    double time_ = 0;           // since the start of the play, over every pass
    double passStart_ = 0;      // where the current pass of a looping clip began
    bool passFresh_ = true;     // the current pass has not fired anything yet
    std::uint64_t serial_ = 0;  // changes with every play and stop
    std::vector<Bound> bound_;
    std::vector<bool> eventWarned_;
};

}  // namespace engine
