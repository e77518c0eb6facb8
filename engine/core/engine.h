// The engine: one object that runs the main loop and holds every subsystem.
//
// There is one current engine per process (`Engine::current()`); game code reaches the
// subsystems through the short accessors at the bottom of this file. A "relaunch" in the driver
// destroys the engine and makes a new one on the same data folder.
//
// This header names the subsystems and includes none of them, so every module can reach the
// engine without depending on the modules above it: include the header of the subsystem you use
// (`engine/tween/tween_service.h` for `tweens()`, `engine/services/services.h` for `services()`).
// The composition root, which builds every subsystem and runs the frame, is engine/runtime/.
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

#include <cstddef>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/time.h"

namespace engine {

class AudioSystem;
class Backend;
class Component;
class EventSystem;
class Input;
class Node;
class Physics2D;
class PreferenceStore;
class Random;
class Recorder;
class Resources;
class Scene;
class Scheduler;
class TweenService;
struct DrawList;
struct EngineConfig;  // engine/core/engine_config.h
struct Services;

class Engine {
  public:
    // Without a backend (tests): no drawing, a fixed 1920 x 1080 screen, silent audio. Without
    // services: every service a recording fake. (The overloads spare a caller the headers of
    // what it does not pass.)
    Engine(EngineConfig config, std::unique_ptr<Backend> backend,
           std::unique_ptr<Services> services);
    Engine(EngineConfig config, std::unique_ptr<Backend> backend);
    Engine(EngineConfig config, std::nullptr_t noBackend, std::unique_ptr<Services> services);
    Engine(EngineConfig config, std::nullptr_t noBackend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    // Runs one frame of `dt` real seconds. Returns false once quit was asked for.
    bool frame(float dt);
    void requestQuit();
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
    void onSceneLoaded(std::function<void(const std::string&)> fn);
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
    void atEndOfFrame(std::function<void()> fn);
    // Posts work from any thread; it runs at step 3 of the next frame.
    void post(std::function<void()> fn);

    // --- subsystems ---------------------------------------------------------------------------
    Time& time() { return time_; }
    Random& random() { return *random_; }
    Recorder& recorder() { return *recorder_; }
    Scheduler& scheduler() { return *scheduler_; }
    Input& input() { return *input_; }
    EventSystem& events() { return *events_; }
    Physics2D& physics() { return *physics_; }
    TweenService& tweens() { return *tweens_; }
    Resources& resources() { return *resources_; }
    PreferenceStore& prefs() { return *prefs_; }
    AudioSystem& audio() { return *audio_; }
    Services& services() { return *services_; }
    Backend* backend() { return backend_.get(); }
    const EngineConfig& config() const { return *config_; }

    // Screen size in window pixels (world units of a screen-overlay canvas).
    glm::ivec2 screenSize() const;
    void setScreenSize(glm::ivec2 size) { screenSize_ = size; }  // headless and tests

    const DrawList& lastDrawList() const;

  private:
    struct Loop;  // the frame's own bookkeeping (engine/runtime/engine.cpp)
    void runStartAndUpdate();
    void runLateUpdate();
    void collectUpdatables();
    void flushDestroyed();
    void applyPendingScene();

    std::unique_ptr<EngineConfig> config_;
    Time time_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<Scheduler> scheduler_;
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
    std::unique_ptr<Loop> loop_;
    glm::ivec2 screenSize_{1920, 1080};
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
};

// Makes `engine` the current engine for the scope's lifetime, then the one before it again: a
// second engine (a headless proof of a level) runs its frames without disturbing the first.
class CurrentEngine {
  public:
    explicit CurrentEngine(Engine& engine);
    ~CurrentEngine();
    CurrentEngine(const CurrentEngine&) = delete;
    CurrentEngine& operator=(const CurrentEngine&) = delete;

  private:
    Engine* previous_;
};

// Short accessors for game code.
inline Engine& app() {
    return *Engine::current();
}
inline Time& time() {
    return app().time();
}

}  // namespace engine
