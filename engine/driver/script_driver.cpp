/*
 * Drives the engine from a stream of JSON commands, one per line, and answers each with one JSON
 * object whose "ok" says whether it worked. A line goes from `run` through `handleLine` to
 * `handle`, which picks the method for its "cmd" and turns whatever that throws into an error
 * answer. Commands act on the single engine held in `engine_`, which `relaunch` replaces, so no
 * pointer into it may be kept from one command to the next. Nodes are addressed by path; `pathOf`
 * builds paths meant to be sent back in later commands. Log lines are copied into the engine's
 * recorder, where `events` reads them with the other recorded events.
 */
#include "engine/driver/script_driver.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <type_traits>

#include "engine/assets/json_file.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/codecs.h"
#include "engine/core/engine_config.h"
#include "engine/core/log.h"
#include "engine/core/named_call.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/gestures.h"
#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/store/preference_store.h"

namespace engine {

namespace {

// A command refused by the driver itself. The message goes to the sender as it stands, so it
// should name the key or value at fault.
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resolves node paths inside command values against the driver's own engine. It keeps a reference,
// so it is made as a local for one command and must not outlive a relaunch.
class PathContext : public ReadContext {
  public:
    explicit PathContext(Engine& e) : e_(e) {}
    Node* findNode(std::string_view path) override { return e_.findNode(path); }

  private:
    Engine& e_;
};

// The result refers into `c` and lives only as long as the command does.
const Json& need(const Json& c, const char* key) {
    auto it = c.find(key);
    if (it == c.end()) throw DriverError(std::string("missing \"") + key + "\"");
    return *it;
}

std::string needString(const Json& c, const char* key) {
    const Json& v = need(c, key);
    if (!v.is_string()) throw DriverError(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

// A number of the command as T, refused (not clamped, not wrapped) when it does not fit.
template <class T>
T numberArg(const Json& v, const char* key) {
    // Reads through `Codec<T>` and prefixes its complaint with the key. For a float, 1e-50 is
    // refused because it would turn into 0, while a plain 0 passes.
    T out{};
    NoPaths plain;
    try {
        Codec<T>::read(v, out, plain);
    } catch (const ValueError& e) {
        throw DriverError(std::string("\"") + key + "\": " + e.what());
    }
    // Too small to tell from zero: it would be kept as 0, not as asked.
    if constexpr (std::is_floating_point_v<T>)
        if (out == 0 && v.get<double>() != 0)
            throw DriverError(std::string("\"") + key + "\": expected a number the " +
                              (sizeof(T) == sizeof(float) ? "float" : "double") +
                              " can hold, found " + v.dump() + ", which it would keep as 0");
    return out;
}

// The fallback covers only an absent key. A key that is present with an unusable value is an
// error.
template <class T>
T numberArg(const Json& c, const char* key, T fallback) {
    auto it = c.find(key);
    return it == c.end() ? fallback : numberArg<T>(*it, key);
}

// A path `find` and `node` hand out must lead back to the node: a segment is the node's name
// when that finds it (the first sibling of that name), else "#k", its index.
// `reserved` is a name the first segment cannot take (the keep-alive prefix).
std::string segmentOf(const Node& n, const std::vector<std::unique_ptr<Node>>& siblings,
                      const std::string& reserved) {
    const std::string& name = n.name();
    // These names could not come back as one segment: an empty one vanishes, a "/" would split in
    // two, and the reserved one would be taken for the keep-alive prefix.
    const bool readsAsName =
        !name.empty() && name != "." && name.find('/') == std::string::npos && name != reserved;
    // Asking the resolver itself also catches duplicates: of two siblings called "Item", the first
    // gets "Item" and the second "#1".
    if (readsAsName && resolvePathSegment(siblings, name) == &n) return name;
    for (std::size_t k = 0; k < siblings.size(); ++k)
        if (siblings[k].get() == &n) return "#" + std::to_string(k);
    // Reached only if `n` is not among `siblings`, where no index exists to give.
    return name;
}

// Only the topmost ancestor is checked, so an `OverlayRoot` further down the tree does not count.
bool underOverlay(const Node& n) {
    const Node* r = &n;
    while (r->parent()) r = r->parent();
    for (auto& c : r->components())
        if (dynamic_cast<const OverlayRoot*>(c.get())) return true;
    return false;
}

// 1000 rather than 1000.0.
std::string plainNumber(double d) {
    // The bound keeps the cast within what `long long` can hold. 0.5 fails the second test and is
    // written by the JSON library.
    if (std::fabs(d) < 1e15 && d == std::floor(d)) return std::to_string(static_cast<long long>(d));
    return Json(d).dump();
}

Json vec(glm::vec2 v) {
    return Json::array({v.x, v.y});
}
Json vec(glm::vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

// A component's field through the registry, or null when it has none.
Json fieldOf(const Component& c, const char* field) {
    // A component without type information and a field that is not registered both give null, so
    // callers check the kind of the result before using it.
    const TypeInfo* t = c.typeInfo();
    const FieldInfo* f = t ? t->field(field) : nullptr;
    return f ? f->get(c, WriteContext{}) : Json(nullptr);
}

Component* componentNamed(const Node& n, const char* type) {
    return n.getComponent(type);
}

}  // namespace

// Takes the centre of the node's rectangle from local to world space. Under an overlay root, world
// coordinates already are screen coordinates; other nodes are projected through the main camera.
glm::vec2 screenCentre(const Node& n) {
    glm::vec3 world = n.transformPoint(glm::vec3(n.rect().center(), 0));
    if (underOverlay(n)) return glm::vec2(world);
    return worldToScreenPoint(Camera::main(), world);
}

ScriptDriver::ScriptDriver(EngineFactory factory) : factory_(std::move(factory)) {
    // The sink looks at `engine_` afresh for each line, so it keeps working after a relaunch
    // without being added again. While the factory runs at first start `engine_` is still empty,
    // and lines logged then are not recorded.
    logSink_ = log::addSink([this](const LogLine& line) {
        if (engine_)
            engine_->recorder().record("log",
                                       {{"level", logLevelName(line.level)}, {"text", line.text}});
    });
    start();
}

ScriptDriver::~ScriptDriver() {
    // The sink holds `this`, so it is removed before the engine is torn down and before the
    // driver's members go.
    log::removeSink(logSink_);
    engine_.reset();
}

void ScriptDriver::start() {
    engine_ = factory_();
    // The recorder belongs to the engine, so recording has to be switched on again for each new
    // one.
    engine_->recorder().setEnabled(true);
}

void ScriptDriver::step(int frames) {
    // Each frame is given the same length whatever time really passed, so a script's result does
    // not depend on the speed of the machine.
    for (int i = 0; i < frames; ++i) engine_->frame(kFixedFrame);
}

Json ScriptDriver::handleLine(const std::string& line) {
    Json cmd;
    std::string error;
    if (!parseJsonText(line, "line", cmd, error))
        return {{"ok", false}, {"error", "not a JSON command: " + error}};
    return handle(cmd);
}

// Climbs to the root, then writes the segments from the root down. If "Canvas" has two children
// called "Button", the second is "Canvas/#1". A node of the keep-alive scene gets that scene's
// name in front.
std::string ScriptDriver::pathOf(const Node& n) const {
    std::vector<const Node*> chain;
    for (const Node* a = &n; a; a = a->parent()) chain.push_back(a);
    const Scene& keepAlive = engine_->keepAliveScene();
    // The chain holds at least `n`, and its last entry is the root, whose scene decides which list
    // of roots applies.
    const bool kept = chain.back()->scene() == &keepAlive;
    const auto& roots = kept ? keepAlive.roots() : engine_->scene().roots();
    std::string path = kept ? keepAlive.name() : std::string();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* a = *it;
        const bool root = !a->parent();
        if (!path.empty()) path += "/";
        // Only a root of the current scene has to avoid the keep-alive name, because only there
        // would it stand first in the path.
        path += segmentOf(*a, root ? roots : a->parent()->children(),
                          root && !kept ? keepAlive.name() : std::string());
    }
    return path;
}

// Each branch fills `out` or throws. Everything derived from `std::exception` is caught here and
// becomes an answer, so one bad command does not end the session.
Json ScriptDriver::handle(const Json& c) {
    try {
        if (!c.is_object()) throw DriverError("a command is a JSON object with \"cmd\"");
        std::string cmd = needString(c, "cmd");
        Json out;
        if (cmd == "scene") {
            std::string name = needString(c, "name");
            std::string errors = engine_->loadSceneNow(name);
            // The scene's name tells failure from partial success: if it did not change to the one
            // asked for, the errors refuse the command; if it did, they are passed on as warnings.
            if (engine_->scene().name() != name) throw DriverError(errors);
            out = {{"scene", name}};
            if (!errors.empty()) out["warnings"] = errors;
            // Runs a frame before answering, so the next command sees the scene after its first
            // one.
            step(1);
        } else if (cmd == "wait") {
            // One hour at 60 frames a second, 216000 frames, bounds how long a single command can
            // hold up the answer.
            constexpr int kMaxFrames = 60 * 60 * 60;
            int frames = 0;
            if (c.contains("frames")) {
                frames = numberArg<int>(c["frames"], "frames");
            } else if (c.contains("seconds")) {
                const double seconds = numberArg<double>(c["seconds"], "seconds");
                // Checked before the conversion below, since turning a double too large for an int
                // into one is undefined. The negated form also refuses NaN, for which both
                // comparisons are false.
                if (!(seconds >= 0 && seconds <= kMaxFrames / 60.0))
                    throw DriverError("wait is out of range");
                // Rounds up so that at least the time asked for passes: 0.51 s is 30.6 and becomes
                // 31 frames. Taking off 1e-6 keeps a product that lands a hair above 30 from
                // costing a 31st frame.
                frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
            } else {
                throw DriverError("wait needs \"seconds\" or \"frames\"");
            }
            // Repeats the limit for a count given directly as "frames", which has had no range
            // check so far.
            if (frames < 0 || frames > kMaxFrames) throw DriverError("wait is out of range");
            step(frames);
            out = {{"frames", frames}};
        } else if (cmd == "pointer") {
            out = pointer(c);
        } else if (cmd == "tap") {
            out = tap(c);
        } else if (cmd == "drag") {
            out = drag(c);
        } else if (cmd == "key") {
            Key k = keyFromName(needString(c, "name"));
            if (k == Key::Unknown) throw DriverError("unknown key '" + needString(c, "name") + "'");
            engine_->input().queueKey(k);
            // The key is only queued above; running a frame keeps it from still waiting when the
            // answer goes out.
            step(1);
            out = Json::object();
        } else if (cmd == "node") {
            out = nodeInfo(c);
        } else if (cmd == "find") {
            out = find(c);
        } else if (cmd == "get" || cmd == "set") {
            out = getSet(c, cmd == "set");
        } else if (cmd == "call") {
            out = call(c);
        } else if (cmd == "static") {
            out = staticValue(c);
        } else if (cmd == "prefs") {
            out = prefs();
        } else if (cmd == "setpref") {
            out = setPref(c);
        } else if (cmd == "events") {
            out = events(c);
        } else if (cmd == "fake") {
            out = fake(c);
        } else if (cmd == "screenshot") {
            out = screenshot(c);
        } else if (cmd == "screen") {
            out = screen(c);
        } else if (cmd == "relaunch") {
            out = relaunch();
        } else if (cmd == "quit") {
            // Only answers; `run` leaves its loop once this answer has been written.
            out = Json::object();
        } else {
            throw DriverError("unknown command '" + cmd + "'");
        }
        // "ok" can be added only to an object, so any other result is wrapped first.
        if (!out.is_object()) out = {{"value", out}};
        out["ok"] = true;
        return out;
    } catch (const DriverError& e) {
        return {{"ok", false}, {"error", e.what()}};
    } catch (const ValueError& e) {
        return {{"ok", false}, {"error", e.what()}};
    } catch (const Json::exception& e) {
        // Raised by the JSON library when a key has the wrong type, for example "clear" given as a
        // string to `events`. It must come before the `std::exception` handler, its base class.
        return {{"ok", false}, {"error", std::string("bad command: ") + e.what()}};
    } catch (const std::exception& e) {
        return {{"ok", false}, {"error", e.what()}};
    }
}

// Writes one answer per line that is not blank, in order, so a caller can match them by counting.
int ScriptDriver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json answer = handleLine(line);
        // With an indent of -1 the answer stays on one line, as the protocol needs. Text that is
        // not valid UTF-8, such as a string cut in mid-character by `describeJson`, gets a
        // replacement character; the default handler would throw outside the reach of `handle`.
        out << answer.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
        // The caller may wait for this answer before sending its next line, so it cannot stay in
        // the buffer.
        out.flush();
        if (answer.value("ok", false)) {
            try {
                // `handleLine` does not hand back the parsed command, so the line is parsed again
                // to look for quit. If that throws, the line simply does not count as quit.
                if (Json::parse(line).value("cmd", "") == "quit") break;
            } catch (...) {
            }
        }
    }
    return 0;
}

// --- pointer ------------------------------------------------------------------------------

Node* ScriptDriver::nodeAt(const Json& c, const char* key) {
    std::string path = needString(c, key);
    Node* n = engine_->findNode(path);
    if (!n) throw DriverError("no node at '" + path + "'");
    return n;
}

// An explicit point wins when both keys are given. The path form uses the node's centre at this
// moment, so a node that moves later is not followed.
glm::vec2 ScriptDriver::pointOf(const Json& c, const char* pathKey, const char* atKey) {
    if (c.contains(atKey)) {
        const Json& at = c[atKey];
        if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number())
            throw DriverError(std::string("\"") + atKey + "\" must be [x, y]");
        return {numberArg<float>(at[0], atKey), numberArg<float>(at[1], atKey)};
    }
    if (c.contains(pathKey)) return screenCentre(*nodeAt(c, pathKey));
    throw DriverError(std::string("needs \"") + atKey + "\" or \"" + pathKey + "\"");
}

// Plays one phase of a touch, so a script can run other commands between press and release. "id"
// tells several pointers apart and defaults to 0.
Json ScriptDriver::pointer(const Json& c) {
    std::string action = needString(c, "action");
    int id = numberArg<int>(c, "id", 0);
    glm::vec2 p = pointOf(c, "on", "at");
    Gesture g;
    if (action == "down")
        g = gestures::press(p);
    else if (action == "move")
        g = gestures::move(p);
    else if (action == "up")
        g = gestures::release(p);
    else
        throw DriverError("pointer action must be down, move or up");
    g.pointer = id;
    play(*engine_, g);
    return {{"at", vec(p)}};
}

Json ScriptDriver::tap(const Json& c) {
    glm::vec2 p = pointOf(c, "on", "at");
    play(*engine_, gestures::tap(p));
    return {{"at", vec(p)}};
}

Json ScriptDriver::drag(const Json& c) {
    glm::vec2 from = pointOf(c, "from", "fromAt");
    // Here the node path wins over the point, the reverse of `pointOf`. Without "to", `pointOf` is
    // called for its "at" case and for an error that names both keys.
    glm::vec2 to = c.contains("to") ? screenCentre(*nodeAt(c, "to")) : pointOf(c, "to", "at");
    // Out-of-range values are clamped, not refused. The lower limit of 1 also keeps the division
    // below from dividing by zero.
    int steps = std::clamp(numberArg<int>(c, "steps", 10), 1, 1000);
    double seconds = std::clamp(numberArg<double>(c, "seconds", 0.3), 0.0, 600.0);
    // With the defaults, 0.3 * 60 / 10 = 1.8 rounds to 2 frames per step. Zero seconds still gives
    // one frame per step. Because whole frames are used, the drag can last somewhat longer or
    // shorter than asked.
    int framesPerStep = std::max(1, static_cast<int>(std::lround(seconds * 60.0 / steps)));
    play(*engine_, gestures::drag(from, to, steps, framesPerStep));
    return {{"from", vec(from)}, {"to", vec(to)}};
}

// --- reading the scene --------------------------------------------------------------------

Json ScriptDriver::nodeInfo(const Json& c) {
    Node* n = nodeAt(c);
    Json children = Json::array();
    for (auto& ch : n->children()) children.push_back(ch->name());
    Json types = Json::array();
    for (auto& comp : n->components()) types.push_back(comp->typeName());
    // Combines the groups on the node and all its ancestors: alphas multiply, so 0.5 under 0.5
    // reports 0.25, and a single group that does not block is enough to report false.
    float alpha = 1;
    bool blocks = true;
    for (const Node* a = n; a; a = a->parent()) {
        // Found by type name and read through the registry, so this code needs no definition of
        // the class. A field that is absent reads as null and changes nothing.
        if (Component* g = componentNamed(*a, "CanvasGroup")) {
            Json al = fieldOf(*g, "alpha");
            if (al.is_number()) alpha *= al.get<float>();
            Json b = fieldOf(*g, "blocksRaycasts");
            if (b.is_boolean() && !b.get<bool>()) blocks = false;
        }
    }
    Json out = {{"name", n->name()},
                {"path", pathOf(*n)},
                {"active", n->activeSelf()},
                {"activeInHierarchy", n->activeInHierarchy()},
                {"parent", n->parent() ? Json(pathOf(*n->parent())) : Json(nullptr)},
                {"siblingIndex", n->siblingIndex()},
                {"children", children},
                {"position", vec(n->position())},
                {"screen", vec(screenCentre(*n))},
                {"anchoredPosition", vec(n->anchoredPosition())},
                {"localPosition", vec(n->localPosition())},
                {"size", vec(n->size())},
                {"scale", vec(n->localScale())},
                {"rotation", n->localEulerAngles().z},
                {"worldRotation", n->eulerAngles().z},
                {"components", types},
                {"alpha", alpha},
                {"blocksRaycasts", blocks}};
    // `Image` is preferred if a node has both kinds. Without either, "sprite" and "color" are left
    // out of the answer, not set to null.
    if (Component* img = componentNamed(*n, "Image")) {
        out["sprite"] = fieldOf(*img, "sprite");
        out["color"] = fieldOf(*img, "color");
    } else if (Component* sr = componentNamed(*n, "SpriteRenderer")) {
        out["sprite"] = fieldOf(*sr, "sprite");
        out["color"] = fieldOf(*sr, "color");
    }
    if (Component* text = componentNamed(*n, "Text")) out["text"] = fieldOf(*text, "text");
    return out;
}

// "name" is used if both keys are given. No match is a success with an empty list.
Json ScriptDriver::find(const Json& c) {
    Json paths = Json::array();
    if (c.contains("name")) {
        std::string name = needString(c, "name");
        engine_->forEachNode([&](Node& n) {
            if (n.name() == name) paths.push_back(pathOf(n));
        });
    } else if (c.contains("component")) {
        std::string type = needString(c, "component");
        // Without this check a mistyped component name would look like a scene that has none.
        if (!registry().find(type)) throw DriverError("unknown component type '" + type + "'");
        engine_->forEachNode([&](Node& n) {
            if (n.getComponent(type)) paths.push_back(pathOf(n));
        });
    } else {
        throw DriverError("find needs \"name\" or \"component\"");
    }
    return {{"paths", paths}};
}

Component* ScriptDriver::componentOf(const Json& c) {
    Node* n = nodeAt(c);
    std::string type = needString(c, "component");
    Component* comp = n->getComponent(type);
    if (!comp) throw DriverError("no " + type + " on '" + engine_->pathOf(n) + "'");
    return comp;
}

// Serves both commands. After a set the field is read back, so the answer shows what the component
// now holds, which may differ from what was sent.
Json ScriptDriver::getSet(const Json& c, bool set) {
    Component* comp = componentOf(c);
    std::string field = needString(c, "field");
    const TypeInfo* t = comp->typeInfo();
    const FieldInfo* f = t ? t->field(field) : nullptr;
    if (!f) throw DriverError("no field '" + field + "' on " + comp->typeName());
    if (set) {
        if (!f->set) throw DriverError("'" + field + "' is read-only");
        // Lets a value that is a reference be given as a node path. A value the field cannot read
        // throws `ValueError`, which `handle` reports.
        PathContext ctx(*engine_);
        f->set(*comp, need(c, "value"), ctx);
    }
    return {{"value", f->get(*comp, WriteContext{})}};
}

Json ScriptDriver::call(const Json& c) {
    Component* comp = componentOf(c);
    Json args = c.value("args", Json::array());
    // A single argument may be sent bare: "args": 5 is treated as [5].
    if (!args.is_array()) args = Json::array({args});
    if (args.size() > 1)
        throw DriverError("a named method takes at most one argument, " +
                          std::to_string(args.size()) + " given");
    NamedCall call;
    call.receiver = comp;
    call.method = needString(c, "method");
    if (!args.empty()) call.arg = args[0];
    PathContext ctx(*engine_);
    NamedCall::Result r = call.call(ctx);
    // A failed call comes back as a status with its own message, and is turned into an exception
    // here so that it is answered like other refusals.
    if (r.status != NamedCall::Status::Called) throw DriverError(r.error);
    return {{"value", r.value}};
}

Json ScriptDriver::staticValue(const Json& c) {
    std::string name = needString(c, "name");
    const StaticInfo* s = registry().findStatic(name);
    if (!s) throw DriverError("no static value '" + name + "'");
    if (c.contains("value")) {
        const Json& value = c["value"];
        // The range is checked before `set`, so a refused number leaves the old value. Values that
        // are not numbers skip the check and are left to `set` to judge.
        if (s->range && value.is_number() &&
            !(value.get<double>() >= s->range->min && value.get<double>() <= s->range->max))
            throw DriverError(name + ": expected a number from " + plainNumber(s->range->min) +
                              " to " + plainNumber(s->range->max) + ", found " + value.dump());
        PathContext ctx(*engine_);
        s->set(value, ctx);
    }
    return {{"value", s->get(WriteContext{})}};
}

Json ScriptDriver::prefs() {
    Json values = Json::object();
    for (auto& e : engine_->prefs().entries()) {
        switch (e.type) {
            case PreferenceStore::Entry::Type::Int:
                values[e.key] = e.i;
                break;
            case PreferenceStore::Entry::Type::Float:
                values[e.key] = e.f;
                break;
            case PreferenceStore::Entry::Type::String:
                values[e.key] = e.s;
                break;
        }
    }
    return {{"prefs", values}};
}

// Answers ok only once the value is on disk, exactly as asked.
Json ScriptDriver::setPref(const Json& c) {
    std::string key = needString(c, "key");
    PreferenceStore& prefs = engine_->prefs();
    bool stored = false;
    // Gathers the kinds present so that a command with both "int" and "float" is refused by name;
    // the chain below would otherwise take the first and ignore the other.
    std::vector<std::string> given;
    for (const char* type : {"int", "float", "string"})
        if (c.contains(type)) given.push_back("\"" + std::string(type) + "\"");
    if (given.size() > 1)
        throw DriverError("setpref takes one value, found " + given[0] + " and " + given[1] +
                          (given.size() > 2 ? " and " + given[2] : ""));
    if (c.contains("int"))
        stored = prefs.setInt(key, numberArg<int>(c["int"], "int"));
    else if (c.contains("float"))
        stored = prefs.setFloat(key, numberArg<float>(c["float"], "float"));
    else if (c.contains("string"))
        stored = prefs.setString(key, needString(c, "string"));
    else
        throw DriverError("setpref needs \"int\", \"float\" or \"string\"");
    if (!stored)
        throw DriverError("\"" + key + "\" is set for this run but not stored (the log says why)");
    return Json::object();
}

Json ScriptDriver::events(const Json& c) {
    Json list = Json::array();
    for (auto& e : engine_->recorder().events()) {
        // Data that is not an object is put under "data", since "kind" needs an object to sit in.
        // "kind" is set last and replaces a key of that name in the data.
        Json item = e.data.is_object() ? e.data : Json{{"data", e.data}};
        item["kind"] = e.kind;
        list.push_back(std::move(item));
    }
    // Clearing comes after the copy, so the answer still holds the events it removes.
    if (c.value("clear", false)) engine_->recorder().clear();
    return {{"events", list}};
}

Json ScriptDriver::fake(const Json& c) {
    Json settings = c;
    // Everything left after "cmd" is taken as a setting for the fakes, so no other key of the
    // command may be added without removing it here too.
    settings.erase("cmd");
    std::string error;
    if (!configureFakes(engine_->services(), settings, error)) throw DriverError(error);
    return Json::object();
}

Json ScriptDriver::screenshot(const Json& c) {
    std::filesystem::path file = needString(c, "path");
    // Relative paths are placed under the engine's data directory, not the working directory; the
    // answer gives the resulting path.
    if (file.is_relative()) file = engine_->config().dataDir / file;
    Backend* b = engine_->backend();
    if (!b) throw DriverError("this run has no renderer to take a screenshot with");
    std::string error;
    if (!b->capture(file, error)) throw DriverError(error);
    return {{"path", file.string()}};
}

Json ScriptDriver::screen(const Json& c) {
    const Json& size = need(c, "size");
    // Evaluated first so that the `get` calls below run only on a list of two integers.
    const bool whole = size.is_array() && size.size() == 2 && size[0].is_number_integer() &&
                       size[1].is_number_integer();
    // Compared as `long long` because 4294967312 would wrap to 16 as a 32-bit int and pass. After
    // this check the conversion to int is exact.
    if (!whole || size[0].get<long long>() < 16 || size[1].get<long long>() < 16 ||
        size[0].get<long long>() > 8192 || size[1].get<long long>() > 8192)
        throw DriverError("screen takes \"size\": [width, height], whole numbers 16..8192");
    glm::ivec2 s{size[0].get<int>(), size[1].get<int>()};
    // A headless backend is resized directly, and with no backend the engine holds the size
    // itself. Any other backend is refused.
    if (auto* headless = dynamic_cast<HeadlessBackend*>(engine_->backend()))
        headless->setScreenSize(s);
    else if (!engine_->backend())
        engine_->setScreenSize(s);
    else
        throw DriverError("this run's window cannot be resized by a script");
    // Runs a frame at the new size, then answers with the size the engine reports instead of
    // echoing the request.
    step(1);
    glm::ivec2 now = engine_->screenSize();
    return {{"size", {now.x, now.y}}};
}

Json ScriptDriver::relaunch() {
    // The order matters: the old engine is gone before the static values are reset, so its
    // shutdown cannot change them afterwards, and the new engine starts from the reset values.
    // Recorded events go with the old engine.
    engine_.reset();
    registry().resetStatics();
    start();
    return {{"scene", engine_->scene().name()}};
}

}  // namespace engine
