// Reading and writing clips: the format written down in animation.h.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/animation/animation.h"
#include "engine/core/codecs.h"

namespace engine {

// Turns the JSON form of an animation clip into an AnimationClip and back, checking everything on
// the way in. Reading goes from the clip down to its tracks, keys and events. A helper that finds
// something wrong throws a ValueError, and each level it passes through puts its own place in
// front. The result is built in a local clip and handed over at the very end, so a failed read
// leaves the caller's value as it was. Writing does no checks and produces one fixed spelling of
// what reading accepts, leaving out optional text and settings that are at their defaults.
template struct CompiledCodec<AnimationClip>;

namespace {

struct PropertyName {
    const char* name;
    AnimatedProperty property;
};

// The first name of each property is the one written back.
constexpr PropertyName kProperties[] = {
    {"anchoredPosition", AnimatedProperty::AnchoredPosition},
    {"position", AnimatedProperty::LocalPosition},
    {"localPosition", AnimatedProperty::LocalPosition},
    {"scale", AnimatedProperty::Scale},
    {"localScale", AnimatedProperty::Scale},
    {"rotation", AnimatedProperty::Rotation},
    {"size", AnimatedProperty::Size},
    {"sizeDelta", AnimatedProperty::Size},
    {"color", AnimatedProperty::Color},
    {"color.a", AnimatedProperty::ColorAlpha},
    {"alpha", AnimatedProperty::GroupAlpha},
    {"active", AnimatedProperty::Active},
};

// Takes the first row that matches, so the order of the table matters: a track read as "sizeDelta"
// is written as "size". The "?" is for a value that has no row, and readTrack would refuse it as
// an unknown property.
const char* propertyName(AnimatedProperty p) {
    for (auto& n : kProperties)
        if (n.property == p) return n.name;
    return "?";
}

std::string propertyList() {
    std::string s;
    for (auto& n : kProperties) s += (s.empty() ? "" : ", ") + std::string(n.name);
    return s;
}

// A stream drops trailing zeros, so 1.5 gives "1.5 s" where std::to_string would give "1.500000".
std::string seconds(float s) {
    std::ostringstream out;
    out << s << " s";
    return out.str();
}

// Runs `f` and puts `where` in front of any ValueError it throws. Nested calls add up from the
// inside out, giving for instance "clip 'Open': track 0: key 1: value: expected an angle in
// degrees, found ...". Other exception types pass through without a place.
template <class F>
void within(const std::string& where, F&& f) {
    try {
        f();
    } catch (const ValueError& e) {
        throw ValueError(where + ": " + e.what());
    }
}

// Refuses misspelt settings instead of ignoring them. `j` must already be known to be an object,
// because items() on a list would yield its indices as keys; the callers check that first.
void onlyKeys(const Json& j, std::initializer_list<const char*> allowed) {
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (known) continue;
        std::string list;
        for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        throw ValueError("unknown key '" + key + "' (expected " + list + ")");
    }
}

// A missing key and an explicit null count as the same thing: an error when required, otherwise an
// empty string. An empty string that is present passes even when required, so a caller that needs
// text has to test for it, as readEvent does for "method".
std::string readString(const Json& j, const char* key, bool required) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (required) throw ValueError(std::string("expected \"") + key + "\" (a string)");
        return {};
    }
    if (!it->is_string())
        throw ValueError(std::string("\"") + key + "\": expected a string, found " +
                         describeJson(*it));
    return it->get<std::string>();
}

float readTime(const Json& j, const char* what) {
    // The type test has to come first, since get<double>() on something that is not a number
    // throws the library's own exception, which `within` does not catch.
    if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < 0)
        throw ValueError(std::string("expected ") + what + " (seconds, 0 or more), found " +
                         describeJson(j));
    return j.get<float>();
}

// Reads a list of `min` to `max` numbers, where `max` may be at most 4, the size of the vector.
// Components not listed keep `fill`: the scale [0.5, 2] with a fill of 1 becomes (0.5, 2, 1, 1).
// `given` reports how many were listed, which the vector alone can't tell.
glm::vec4 readNumbers(const Json& j, std::size_t min, std::size_t max, float fill,
                      const std::string& what, std::size_t* given = nullptr) {
    if (!j.is_array() || j.size() < min || j.size() > max)
        throw ValueError("expected " + what + ", found " + describeJson(j));
    glm::vec4 v(fill);
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            throw ValueError("expected " + what + ", item " + std::to_string(i) + " is " +
                             describeJson(j[i]));
        v[static_cast<int>(i)] = j[i].get<float>();
    }
    if (given) *given = j.size();
    return v;
}

glm::vec4 readNumber(const Json& j, const char* what) {
    if (!j.is_number())
        throw ValueError(std::string("expected ") + what + ", found " + describeJson(j));
    return glm::vec4(j.get<float>(), 0, 0, 0);
}

// `twoOnly` stays true while every position key leaves z alone.
glm::vec4 readValue(AnimatedProperty p, const Json& j, bool& twoOnly) {
    switch (p) {
        case AnimatedProperty::AnchoredPosition:
            return readNumbers(j, 2, 2, 0, "a position [x, y]");
        case AnimatedProperty::Size:
            return readNumbers(j, 2, 2, 0, "a size [w, h]");
        case AnimatedProperty::LocalPosition: {
            std::size_t n = 0;
            glm::vec4 v = readNumbers(j, 2, 3, 0, "a position [x, y] or [x, y, z]", &n);
            // Once false it stays false, so a single key with a z decides for the whole track.
            // With the keys [1, 2] and [3, 4, 5] the track animates z, and the first key's z is
            // the fill of 0.
            twoOnly = twoOnly && n == 2;
            return v;
        }
        case AnimatedProperty::Scale:
            // One number scales all three axes: 0.5 becomes (0.5, 0.5, 0.5, 0). In the list form a
            // missing z is 1, so [x, y] leaves depth unscaled.
            if (j.is_number()) return glm::vec4(glm::vec3(j.get<float>()), 0);
            return glm::vec4(
                glm::vec3(readNumbers(j, 2, 3, 1, "a scale: a number or [x, y] or [x, y, z]")), 0);
        case AnimatedProperty::Rotation:
            return readNumber(j, "an angle in degrees");
        case AnimatedProperty::ColorAlpha:
        case AnimatedProperty::GroupAlpha:
            return readNumber(j, "an alpha in 0..1");
        case AnimatedProperty::Color: {
            NoPaths ctx;
            Color c;
            Codec<Color>::read(j, c, ctx);
            return glm::vec4(c.r, c.g, c.b, c.a);
        }
        case AnimatedProperty::Active: {
            if (j.is_boolean()) return glm::vec4(j.get<bool>() ? 1.f : 0.f, 0, 0, 0);
            // The numbers 0 and 1 are taken as well, but only when written as integers: 1.0 is a
            // floating-point number to the JSON library and is refused.
            if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1))
                return glm::vec4(static_cast<float>(j.get<int>()), 0, 0, 0);
            throw ValueError("expected true or false, found " + describeJson(j));
        }
    }
    return glm::vec4(0);
}

// The inverse of readValue, in one form per property: a scale read as 0.5 comes out as [0.5, 0.5,
// 0.5]. `twoOnly` matters for local positions alone; it keeps the unused z out of the text, so
// that reading it back leaves z alone again.
Json writeValue(const AnimationTrack& t, const glm::vec4& v, bool twoOnly) {
    switch (t.property) {
        case AnimatedProperty::AnchoredPosition:
        case AnimatedProperty::Size:
            return Json::array({v.x, v.y});
        case AnimatedProperty::LocalPosition:
            return twoOnly ? Json::array({v.x, v.y}) : Json::array({v.x, v.y, v.z});
        case AnimatedProperty::Scale:
            return Json::array({v.x, v.y, v.z});
        case AnimatedProperty::Rotation:
        case AnimatedProperty::ColorAlpha:
        case AnimatedProperty::GroupAlpha:
            return v.x;
        case AnimatedProperty::Color:
            return Json::array({v.x, v.y, v.z, v.w});
        case AnimatedProperty::Active:
            return v.x >= 0.5f;
    }
    return nullptr;
}

// Accepts both key forms. For an alpha track, [0.5, 1] and {"time": 0.5, "value": 1} both give
// time 0.5 and value (1, 0, 0, 0).
AnimationKey readKey(AnimatedProperty p, const Json& j, bool& twoOnly) {
    AnimationKey k;
    if (j.is_array()) {
        if (j.size() != 2)
            throw ValueError("expected a key [time, value], found " + describeJson(j));
        k.time = readTime(j[0], "a key time");
        k.value = readValue(p, j[1], twoOnly);
        return k;
    }
    if (!j.is_object())
        throw ValueError("expected a key {\"time\": t, \"value\": v} or [t, v], found " +
                         describeJson(j));
    onlyKeys(j, {"time", "value"});
    // These tests must stay ahead of the lookups below: operator[] on a const JSON object may not
    // be used with a key that is absent.
    if (!j.contains("time")) throw ValueError("expected \"time\"");
    if (!j.contains("value")) throw ValueError("expected \"value\"");
    k.time = readTime(j["time"], "a key time");
    within("value", [&] { k.value = readValue(p, j["value"], twoOnly); });
    return k;
}

AnimationTrack readTrack(const Json& j, bool& twoOnly) {
    if (!j.is_object()) throw ValueError("expected a track object, found " + describeJson(j));
    onlyKeys(j, {"target", "property", "component", "interpolation", "keys"});
    AnimationTrack t;
    t.target = readString(j, "target", false);
    // The property has to be settled before the keys are read, as it decides which values they may
    // hold.
    std::string prop = readString(j, "property", true);
    bool found = false;
    for (auto& n : kProperties)
        if (prop == n.name) {
            t.property = n.property;
            found = true;
        }
    if (!found)
        throw ValueError("unknown property '" + prop + "' (expected one of " + propertyList() +
                         ")");
    t.component = readString(j, "component", false);
    std::string interp = readString(j, "interpolation", false);
    if (interp == "step")
        t.step = true;
    else if (!interp.empty() && interp != "linear")
        throw ValueError("\"interpolation\": expected \"linear\" or \"step\", found \"" + interp +
                         "\"");
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty())
        throw ValueError("expected \"keys\", a list of at least one key");
    for (std::size_t i = 0; i < keys->size(); ++i)
        within("key " + std::to_string(i),
               [&] { t.keys.push_back(readKey(t.property, (*keys)[i], twoOnly)); });
    // Sorting after the loop lets the key numbers in error messages follow the order in the file.
    // The sort is stable, so keys that share a time keep their written order.
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    return t;
}

AnimationEvent readEvent(const Json& j) {
    if (!j.is_object()) throw ValueError("expected an event object, found " + describeJson(j));
    onlyKeys(j, {"time", "target", "component", "method", "arg"});
    AnimationEvent e;
    if (!j.contains("time")) throw ValueError("expected \"time\"");
    e.time = readTime(j["time"], "an event time");
    e.target = readString(j, "target", false);
    e.component = readString(j, "component", false);
    e.method = readString(j, "method", true);
    if (e.method.empty()) throw ValueError("\"method\": expected a method name");
    // An "arg" of null ends up the same as none at all, because a default Json is null too.
    if (auto a = j.find("arg"); a != j.end()) e.arg = *a;
    return e;
}

}  // namespace

void Codec<AnimationClip>::read(const Json& j, AnimationClip& v, ReadContext&) {
    if (!j.is_object())
        throw ValueError("expected a clip object {\"name\": ...}, found " + describeJson(j));
    AnimationClip c;
    // Read ahead of the other checks so that their messages can name the clip. An error in the
    // name itself therefore carries no clip prefix.
    c.name = readString(j, "name", true);
    within("clip '" + c.name + "'", [&] {
        onlyKeys(j, {"name", "length", "loop", "tracks", "events"});
        if (auto l = j.find("loop"); l != j.end()) {
            if (!l->is_boolean())
                throw ValueError("\"loop\": expected true or false, found " + describeJson(*l));
            c.loop = l->get<bool>();
        }
        if (auto tr = j.find("tracks"); tr != j.end()) {
            if (!tr->is_array())
                throw ValueError("\"tracks\": expected a list, found " + describeJson(*tr));
            for (std::size_t i = 0; i < tr->size(); ++i)
                within("track " + std::to_string(i), [&] {
                    // Starts afresh for each track. It also stays true for tracks that are not
                    // local positions, where writeValue pays no attention to it.
                    bool twoOnly = true;
                    c.tracks.push_back(readTrack((*tr)[i], twoOnly));
                    c.tracks.back().keepZ = twoOnly;
                });
        }
        if (auto ev = j.find("events"); ev != j.end()) {
            if (!ev->is_array())
                throw ValueError("\"events\": expected a list, found " + describeJson(*ev));
            for (std::size_t i = 0; i < ev->size(); ++i)
                within("event " + std::to_string(i),
                       [&] { c.events.push_back(readEvent((*ev)[i])); });
            std::stable_sort(
                c.events.begin(), c.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        float latest = 0;
        // back() is the latest key because readTrack has sorted the keys and refuses an empty
        // list.
        for (auto& t : c.tracks) latest = std::max(latest, t.keys.back().time);
        for (auto& e : c.events) latest = std::max(latest, e.time);
        if (auto l = j.find("length"); l != j.end()) {
            c.length = readTime(*l, "\"length\"");
            // Only events are held to a given length; keys may lie beyond it. With a length of
            // 0.5, an event at 1 is an error while a key at 0.75 is accepted.
            for (std::size_t i = 0; i < c.events.size(); ++i)
                if (c.events[i].time > c.length)
                    throw ValueError("event " + std::to_string(i) + " at " +
                                     seconds(c.events[i].time) +
                                     " lies past the clip's length of " + seconds(c.length));
        } else {
            c.length = latest;
        }
        // The length can't be negative here, so this catches 0, which is also what a clip without
        // tracks and events gets when no length is given.
        if (c.loop && !(c.length > 0)) throw ValueError("a looping clip needs a length above 0");
    });
    v = std::move(c);
}

// The length is written even when reading had derived it, so the next read takes it as given and
// checks the events against it.
Json Codec<AnimationClip>::write(const AnimationClip& v, const WriteContext&) {
    Json tracks = Json::array();
    for (auto& t : v.tracks) {
        Json keys = Json::array();
        for (auto& k : t.keys)
            keys.push_back({{"time", k.time}, {"value", writeValue(t, k.value, t.keepZ)}});
        Json tj = {{"target", t.target}, {"property", propertyName(t.property)}};
        if (!t.component.empty()) tj["component"] = t.component;
        if (t.step) tj["interpolation"] = "step";
        tj["keys"] = std::move(keys);
        tracks.push_back(std::move(tj));
    }
    Json events = Json::array();
    for (auto& e : v.events) {
        Json ej = {{"time", e.time}, {"method", e.method}};
        if (!e.target.empty()) ej["target"] = e.target;
        if (!e.component.empty()) ej["component"] = e.component;
        if (!e.arg.is_null()) ej["arg"] = e.arg;
        events.push_back(std::move(ej));
    }
    return {{"name", v.name},
            {"length", v.length},
            {"loop", v.loop},
            {"tracks", std::move(tracks)},
            {"events", std::move(events)}};
}

}  // namespace engine
