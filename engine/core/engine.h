// The engine: one object that runs the main loop and holds every subsystem.
//
// There is one current engine per process (`Engine::current()`); game code reaches the
// subsystems through the short accessors at the bottom of this file. A "relaunch" in the driver
// destroys the engine and makes a new one on the same data folder.
//
// One frame (`frame(dt)`):
//   1. input: the backend's events become pointer and key state; pointer events are dispatched
//   2. physics steps at a fixed 50 Hz (accumulated): trigger contacts begin / stay / end
//   3. `start` for behaviours new this frame, then `update`
//   4. timed calls and waiting routines that are due
//   5. tweens advance; completions fire
//   6. `lateUpdate`, then layout
//   7. render: world nodes through the camera, then canvases
//   8. end-of-frame routines (screen capture), deferred destruction, pending scene load
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/recorder.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "engine/render/backend.h"
#include "engine/services/services.h"

namespace engine {

class Backend;
class Input;
class EventSystem;
class Physics2D;
class TweenService;
class Resources;
class PreferenceStore;
class AudioSystem;
struct Services;
class SceneLoader;
struct DrawList;

struct EngineConfig {
    std::filesystem::path dataDir = "neatly-data";  // preference store, written files
    std::vector<std::filesystem::path> assetRoots;  // searched in order
    std::uint64_t seed = 5489u;
};

class Engine {
  public:
    // `backend` may be null (tests): no drawing, a fixed 1920 x 1080 screen, silent audio.
    Engine(EngineConfig config, std::unique_ptr<Backend> backend,
           std::unique_ptr<Services> services = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    // Runs one frame of `dt` real seconds. Returns false once quit was asked for.
    bool frame(float dt);
    void requestQuit() {
        quitRequested_ = true;
        recorder_.record("quit");
    }
    bool quitRequested() const { return quitRequested_; }

    // --- scenes -------------------------------------------------------------------------------
    Scene& scene() { return *scene_; }
    Scene& keepAliveScene() { return *keepAlive_; }
    // Loads assets/scenes/NAME.json at the end of this frame. Errors are logged; the current
    // scene stays. Returns false at once when the file does not exist.
    bool loadScene(const std::string& name);
    // Loads at once (tests, the driver's first scene). Returns the error text, empty on success.
    std::string loadSceneNow(const std::string& name);
    void setScene(std::unique_ptr<Scene> scene);  // replaces the current scene at once
    void keepAlive(Node& node);                   // moves its root to the keep-alive scene
    // Called after each scene load with the scene's name (the driver records these).
    void onSceneLoaded(std::function<void(const std::string&)> fn) {
        sceneLoaded_.push_back(std::move(fn));
    }
    // Finds a node by path in the current scene, then in the keep-alive scene ("DontDestroyOnLoad"
    // as the first segment names the keep-alive scene explicitly).
    Node* findNode(std::string_view path) const;
    std::string pathOf(const Node* node) const;                       // the path findNode resolves
    void forEachNode(const std::function<void(Node&)>& visit) const;  // scene, then keep-alive

    // --- deferred destruction -----------------------------------------------------------------
    void scheduleDestroy(Node& node);
    void scheduleDestroy(Component& component);

    // --- end of frame -------------------------------------------------------------------------
    // Runs after this frame has been drawn (screen capture).
    void atEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }
    // Posts work from any thread; it runs at step 3 of the next frame.
    void post(std::function<void()> fn);

    // --- subsystems ---------------------------------------------------------------------------
    Time& time() { return time_; }
    Random& random() { return random_; }
    Recorder& recorder() { return recorder_; }
    Scheduler& scheduler() { return scheduler_; }
    Input& input() { return *input_; }
    EventSystem& events() { return *events_; }
    Physics2D& physics() { return *physics_; }
    TweenService& tweens() { return *tweens_; }
    Resources& resources() { return *resources_; }
    PreferenceStore& prefs() { return *prefs_; }
    AudioSystem& audio() { return *audio_; }
    Services& services() { return *services_; }
    Backend* backend() { return backend_.get(); }
    const EngineConfig& config() const { return config_; }

    // Screen size in window pixels (world units of a screen-overlay canvas).
    glm::ivec2 screenSize() const;
    void setScreenSize(glm::ivec2 size) { screenSize_ = size; }  // headless and tests

    const DrawList& lastDrawList() const;

  private:
    void runStartAndUpdate();
    void runLateUpdate();
    void collectUpdatables(std::vector<Component*>& out);
    void flushDestroyed();
    void applyPendingScene();

    EngineConfig config_;
    Time time_;
    Random random_;
    Recorder recorder_;
    Scheduler scheduler_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<TweenService> tweens_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<DrawList> drawList_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> keepAlive_;
    std::string pendingScene_;
    std::vector<Handle<Node>> destroyNodes_;
    std::vector<Handle<Component>> destroyComponents_;
    std::vector<std::function<void()>> endOfFrame_;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<Component*> scratch_;
    std::vector<std::function<void(const std::string&)>> sceneLoaded_;
    glm::ivec2 screenSize_{1920, 1080};
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
};

// Short accessors for game code.
inline Engine& app() {
    return *Engine::current();
}
inline Time& time() {
    return app().time();
}

}  // namespace engine
