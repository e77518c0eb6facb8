// The composition root: builds every subsystem and runs the frame (engine/core/engine.h).
#include "engine/core/engine.h"

#include <mutex>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/audio/audio.h"
#include "engine/core/engine_config.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/backend.h"
#include "engine/render/drawable.h"
#include "engine/runtime/engine_types.h"
#include "engine/services/services.h"
#include "engine/store/preference_store.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas_fitting.h"

namespace engine {

namespace {
// Engines nest: each one remembers the engine it displaced and puts it back when destroyed, so
// they must be destroyed in reverse order of construction.
Engine* g_current = nullptr;
constexpr const char* kKeepAliveName = "DontDestroyOnLoad";
}  // namespace

// Work queued until its step of the frame comes. The mutex covers `posted` alone; the other queues
// have no lock and belong to the thread that runs the frame.
struct Engine::Loop {
    std::string pendingScene;
    std::vector<Handle<Node>> destroyNodes;
    std::vector<Handle<Component>> destroyComponents;
    std::vector<std::function<void()>> endOfFrame;
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
    // Refilled by collectUpdatables for both update passes; a member so that its storage is reused
    // from frame to frame.
    std::vector<Component*> scratch;
    std::vector<std::function<void(const std::string&)>> sceneLoaded;
};

Engine* Engine::current() {
    return g_current;
}

Engine::Engine(EngineConfig config, std::unique_ptr<Backend> backend,
               std::unique_ptr<Services> services)
    : config_(std::make_unique<EngineConfig>(std::move(config))),
      random_(std::make_unique<Random>(config_->seed)),
      recorder_(std::make_unique<Recorder>()),
      scheduler_(std::make_unique<Scheduler>()),
      backend_(std::move(backend)),
      loop_(std::make_unique<Loop>()) {
    previous_ = g_current;
    // Set before the subsystems are built, so that whatever asks for Engine::current() during
    // construction finds this engine.
    g_current = this;
    registerEngineTypes();
    scheduler_->setTime(&time_);
    resources_ = std::make_unique<Resources>(config_->assetRoots);
    // A callback rather than a value: the size is read when it is needed and follows the backend's
    // window.
    resources_->setScreenSize([this] { return screenSize(); });
    input_ = std::make_unique<Input>();
    events_ = std::make_unique<EventSystem>();
    physics_ = std::make_unique<Physics2D>();
    tweens_ = std::make_unique<TweenService>();
    prefs_ = std::make_unique<PreferenceStore>(config_->dataDir / "prefs.db");
    audio_ = std::make_unique<AudioSystem>(backend_ ? backend_->audioDevice() : nullptr);
    services_ = services ? std::move(services) : Services::makeFakes();
    drawList_ = std::make_unique<DrawList>();
    // An empty scene stands in until the first load, so scene_ can be used without a null check.
    scene_ = std::make_unique<Scene>("Untitled");
    scene_->makeLive();
    keepAlive_ = std::make_unique<Scene>(kKeepAliveName);
    keepAlive_->makeLive();
}

// Makes `engine` current for the lifetime of this object. Guards nest, each restoring what it
// found.
CurrentEngine::CurrentEngine(Engine& engine) : previous_(g_current) {
    g_current = &engine;
}

CurrentEngine::~CurrentEngine() {
    g_current = previous_;
}

Engine::Engine(EngineConfig config, std::unique_ptr<Backend> backend)
    : Engine(std::move(config), std::move(backend), nullptr) {}
Engine::Engine(EngineConfig config, std::nullptr_t, std::unique_ptr<Services> services)
    : Engine(std::move(config), std::unique_ptr<Backend>(), std::move(services)) {}
Engine::Engine(EngineConfig config, std::nullptr_t)
    : Engine(std::move(config), std::unique_ptr<Backend>(), nullptr) {}

Engine::~Engine() {
    // Scenes go first, while every subsystem their behaviours may touch still exists.
    scheduler_->clear();
    scene_.reset();
    keepAlive_.reset();
    // Done after the scenes are gone, so that their destroy hooks still find this engine through
    // Engine::current().
    g_current = previous_;
}

glm::ivec2 Engine::screenSize() const {
    return backend_ ? backend_->screenSize() : screenSize_;
}

const DrawList& Engine::lastDrawList() const {
    return *drawList_;
}

// May be called from another thread; the function runs on the frame's thread, in step 3.
void Engine::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(loop_->postedMutex);
    loop_->posted.push_back(std::move(fn));
}

void Engine::atEndOfFrame(std::function<void()> fn) {
    loop_->endOfFrame.push_back(std::move(fn));
}

void Engine::onSceneLoaded(std::function<void(const std::string&)> fn) {
    loop_->sceneLoaded.push_back(std::move(fn));
}

// Only sets a flag: the frame in progress runs to its end and then returns false.
void Engine::requestQuit() {
    quitRequested_ = true;
    recorder_->record("quit");
}

bool Engine::frame(float dt) {
    if (dt < 0) dt = 0;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // With dt 0.02 and timeScale 0.5, deltaTime is 0.01 while unscaledDeltaTime stays 0.02.
    // Physics gets the scaled time, tweens get both.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    // 1. input
    if (backend_) backend_->pollEvents(*this, *input_);
    input_->beginFrame();
    fitCanvasesToScreen(*this);  // so that this frame's ray casts see this frame's screen
    events_->process(*this, *input_);
    // 2. physics
    physics_->update(*this, time_.deltaTime);
    // 3. posted work, start, update
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(loop_->postedMutex);
        // Taken out under the lock but run after it is released: a function that posts again would
        // otherwise deadlock. What it posts waits for the next frame.
        posted.swap(loop_->posted);
    }
    for (auto& fn : posted) fn();
    runStartAndUpdate();
    // 4. timed calls and routines
    scheduler_->runDue();
    // 5. tweens
    tweens_->update(time_.deltaTime, time_.unscaledDeltaTime);
    // 6. late update
    runLateUpdate();
    audio_->update();
    // 7. render
    if (backend_) {
        buildDrawList(*this, *drawList_);
        backend_->render(*drawList_);
    }
    // 8. end of frame
    auto endOfFrame = std::move(loop_->endOfFrame);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. Callbacks queued
    // by the ones run below wait for the next frame.
    loop_->endOfFrame.clear();
    for (auto& fn : endOfFrame) fn();
    scheduler_->runEndOfFrame();
    flushDestroyed();
    // The scene changes only after every step of the frame has run, and after the destroy queue,
    // so no step sees two different current scenes.
    applyPendingScene();
    prefs_->saveIfDue();  // a change the disk refused earlier
    return !quitRequested_;
}

namespace {
// Scene::forEachNode's walk (active nodes, parents first) without a std::function call per
// node: it runs twice a frame over every node.
void collectUpdatablesOf(Node& n, std::vector<Component*>& out) {
    if (!n.activeInHierarchy()) return;
    // start() is called from this list too, so a component that does not want updates gets no
    // start() from runStartAndUpdate.
    for (auto& c : n.components())
        if (c->wantsUpdate() && c->isActiveAndEnabled()) out.push_back(c.get());
    for (std::size_t i = 0; i < n.children().size(); ++i)
        collectUpdatablesOf(*n.children()[i], out);
}
}  // namespace

// Takes a snapshot, current scene first. Components added while it is being worked through are not
// in it until the next collection.
void Engine::collectUpdatables() {
    std::vector<Component*>& out = loop_->scratch;
    out.clear();
    for (Scene* sc : {scene_.get(), keepAlive_.get()})
        for (std::size_t i = 0; i < sc->roots().size(); ++i)
            collectUpdatablesOf(*sc->roots()[i], out);
}

// Two passes: every start() due this frame runs before the first update(), so an update may rely
// on what other components set up in start().
void Engine::runStartAndUpdate() {
    collectUpdatables();
    // Components are deleted only at the end of the frame, so these pointers stay valid.
    for (Component* c : loop_->scratch) {
        auto& life = c->lifeState();
        // Checked again because an earlier start() may have disabled this component since the list
        // was collected.
        if (!life.started && c->isActiveAndEnabled()) {
            life.started = true;
            c->start();
        }
    }
    for (Component* c : loop_->scratch)
        if (c->lifeState().started && c->isActiveAndEnabled()) c->update();
}

void Engine::runLateUpdate() {
    // Collected afresh, as nodes may have come or gone active since the update. A component that
    // has not started is passed over, so its first lateUpdate never precedes its start().
    collectUpdatables();
    for (Component* c : loop_->scratch)
        if (c->lifeState().started && c->isActiveAndEnabled()) c->lateUpdate();
}

// Queued as a handle, not a pointer: when the node is already gone by the flush, or was queued
// twice, the handle gives null and the entry is skipped.
void Engine::scheduleDestroy(Node& node) {
    loop_->destroyNodes.emplace_back(&node);
}
void Engine::scheduleDestroy(Component& component) {
    loop_->destroyComponents.emplace_back(&component);
}

// Each round takes the components before the nodes. Whatever is still queued after 16 rounds stays
// for the next frame's flush.
void Engine::flushDestroyed() {
    // A destroy hook may destroy more; go on until nothing is left (bounded against loops).
    for (int round = 0;
         round < 16 && !(loop_->destroyComponents.empty() && loop_->destroyNodes.empty());
         ++round) {
        // The queue is moved out first, so that hooks add to a fresh one instead of the list being
        // walked; the next round picks those up.
        auto comps = std::move(loop_->destroyComponents);
        loop_->destroyComponents.clear();
        for (auto& h : comps)
            if (Component* c = h.get(); c && c->node()) c->node()->removeComponentInternal(c);
        auto nodes = std::move(loop_->destroyNodes);
        loop_->destroyNodes.clear();
        for (auto& h : nodes)
            if (Node* n = h.get()) n->destroyNowInternal();
    }
}

// Only checks that the file exists and notes the name; the switch comes at the end of the frame.
// True therefore does not promise that the file loads, and a later call in the same frame replaces
// the name.
bool Engine::loadScene(const std::string& name) {
    if (!resources_->locate("scenes/" + name + ".json")) {
        log::error("scene not found: '" + name + "' (no scenes/" + name + ".json)");
        return false;
    }
    loop_->pendingScene = name;
    return true;
}

void Engine::applyPendingScene() {
    if (loop_->pendingScene.empty()) return;
    std::string name = std::move(loop_->pendingScene);
    // Cleared before loading, so that a loadScene call made by a hook during the switch is kept
    // for the next frame.
    loop_->pendingScene.clear();
    loadSceneNow(name);
}

// Returns an empty string on success. A text can also come with a scene that did load, when the
// report holds problems that did not stop it.
std::string Engine::loadSceneNow(const std::string& name) {
    auto file = resources_->locate("scenes/" + name + ".json");
    if (!file) {
        std::string e = "scene not found: '" + name + "' (no scenes/" + name + ".json)";
        log::error(e);
        return e;
    }
    LoadReport report;
    // Loaded in full before the old scene is touched: when this fails, the old scene simply goes
    // on.
    auto next = loadSceneFile(*file, name, report);
    if (!next) return report.text();
    setScene(std::move(next));
    for (Node* n : report.keepAlive) keepAlive(*n);
    recorder_->record("scene", {{"name", name}});
    // Listeners come last, when the new scene is current and its keep-alive nodes have moved over.
    for (auto& fn : loop_->sceneLoaded) fn(name);
    return report.ok() ? std::string() : report.text();
}

void Engine::setScene(std::unique_ptr<Scene> next) {
    // The old scene's behaviours get onDisable and onDestroy, as if destroyed one by one.
    if (scene_) {
        while (!scene_->roots().empty()) scene_->roots().back()->destroyNowInternal();
    }
    scene_ = std::move(next);
    // Made live only once it is the current scene, so that code run by this call finds it through
    // the engine.
    scene_->makeLive();
}

// Moves the whole tree `node` belongs to, since only roots can change scene: passing a child takes
// its parents and siblings along. Nothing happens when the root is already kept or is in no scene.
void Engine::keepAlive(Node& node) {
    Node* root = node.root();
    if (root->scene() == keepAlive_.get()) return;
    Scene* from = root->scene();
    if (!from) return;
    auto owned = from->detachRoot(root);
    if (owned) keepAlive_->addRoot(std::move(owned));
}

Node* Engine::findNode(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::string_view first = path.substr(0, path.find('/'));
    // "DontDestroyOnLoad/Music/Intro" looks for "Music/Intro" in the keep-alive scene alone.
    // Without that prefix the current scene is asked first and wins when both have the path.
    if (first == kKeepAliveName) {
        std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : "";
        return keepAlive_->find(rest);
    }
    if (Node* n = scene_->find(path)) return n;
    return keepAlive_->find(path);
}

std::string Engine::pathOf(const Node* node) const {
    if (!node) return {};
    const Node* r = node;
    while (r->parent()) r = r->parent();
    // The prefix leads findNode back to the keep-alive scene, even when the current scene has a
    // node at the same path.
    if (r->scene() == keepAlive_.get()) return std::string(kKeepAliveName) + "/" + node->path();
    return node->path();
}

void Engine::forEachNode(const std::function<void(Node&)>& visit) const {
    scene_->forEachNode(visit);
    keepAlive_->forEachNode(visit);
}

}  // namespace engine
