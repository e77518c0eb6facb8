#include "engine/backend/web/web_page.h"

#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <system_error>

#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/driver/script_driver.h"
#include "engine/store/preference_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

extern "C" void neatly_keep_sdl_audio_helpers();  // web/library.js

namespace engine::web {

namespace {

std::function<bool()>* g_step = nullptr;
bool g_firstFrame = true;

// The game held while a picture it asked for is still on its way (the page's art packages): its
// time stands still (the game scene's loading panel stays up, nothing slides in) until every
// stand-in is filled. A scene left meanwhile lets go of the hold; the next scene's own wait, if
// it has one, holds again.
struct ArtHold {
    bool on = false;
    int seen = 0;  // the stand-ins handed out when the hold last changed
    int sceneLoads = 0;
    int heldScene = 0;
    float timeScale = 1;
};
ArtHold g_hold;

void holdForArt(engine::Engine& e) {
    engine::Resources& r = e.resources();
    engine::Time& t = e.time();
    if (!g_hold.on && r.awaiting() && r.awaitedCount() != g_hold.seen) {
        g_hold.on = true;
        g_hold.heldScene = g_hold.sceneLoads;
        g_hold.timeScale = t.timeScale;
        t.timeScale = 0;
        engine::log::info("waiting for the pictures of this scene to arrive");
    } else if (g_hold.on && (!r.awaiting() || g_hold.heldScene != g_hold.sceneLoads)) {
        g_hold.on = false;
        if (t.timeScale == 0) t.timeScale = g_hold.timeScale;
        engine::log::info(r.awaiting() ? "the scene waiting for its pictures was left"
                                       : "the pictures arrived; the game goes on");
    }
    g_hold.seen = r.awaitedCount();
}

// Whether the page is still fetching the package that holds `file` (and, if so, fetches it next).
bool arriving(const std::string& file) {
    return MAIN_THREAD_EM_ASM_INT(
               { return Module.neatlyArriving ? Module.neatlyArriving(UTF8ToString($0)) : 0; },
               file.c_str()) != 0;
}

void onFrame() {
    engine::Engine* e = engine::Engine::current();
    if (e) holdForArt(*e);
    bool going = (*g_step)();
    if (e) holdForArt(*e);
    if (!going) {
        // A page cannot close itself: a quit leaves it (web/page.js), with the store saved.
        emscripten_cancel_main_loop();
        if (engine::Engine* e = engine::Engine::current()) e->prefs().saveNow();
        MAIN_THREAD_EM_ASM({
            if (Module.neatlyQuit) Module.neatlyQuit();
        });
        return;
    }
    if (g_firstFrame) {
        g_firstFrame = false;
        MAIN_THREAD_EM_ASM({
            if (Module.neatlyFirstFrame) Module.neatlyFirstFrame();
        });
    }
}

// The static string outlives the call that fills it. Both queries share it, so a neatly_prefs call
// also replaces the text an earlier neatly_node returned.
std::string& answer() {
    static std::string text;
    return text;
}

const char* reply(const nlohmann::json& j) {
    answer() = j.dump();
    return answer().c_str();
}

}  // namespace

void runMainLoop(std::function<bool()> step) {
    neatly_keep_sdl_audio_helpers();
    g_step = new std::function<bool()>(std::move(step));  // lives as long as the page
    if (engine::Engine* e = engine::Engine::current()) {
        e->resources().setArriving(arriving);
        e->onSceneLoaded([](const std::string&) { ++g_hold.sceneLoads; });
    }
    // 0: on the browser's animation frames; true: never returns here.
    emscripten_set_main_loop(onFrame, 0, true);
}

void syncStorage() {
    MAIN_THREAD_EM_ASM({ Module.neatlySave(); });  // web/page.js
}

}  // namespace engine::web

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* neatly_node(const char* path) {
    using nlohmann::json;
    engine::Engine* e = engine::Engine::current();
    engine::Node* n = e ? e->findNode(path ? path : "") : nullptr;
    if (!n) return engine::web::reply({{"error", std::string("no node at '") + path + "'"}});
    glm::vec2 screen = engine::screenCentre(*n);
    glm::vec3 corners[4];
    n->worldCorners(corners);  // on a screen-overlay canvas world units are window pixels
    json out = {{"path", e->pathOf(n)},
                {"active", n->activeSelf()},
                {"activeInHierarchy", n->activeInHierarchy()},
                {"screen", {screen.x, screen.y}},
                {"size", {n->size().x, n->size().y}},
                {"extent", {corners[2].x - corners[0].x, corners[2].y - corners[0].y}},
                {"scale", {n->localScale().x, n->localScale().y}}};
    if (auto* text = n->getComponent<engine::Text>()) out["text"] = text->text;
    return engine::web::reply(out);
}

// 1 while the current scene is laid out for a phone held upright too (web/page.js then does not
// ask to turn the phone), else 0.
EMSCRIPTEN_KEEPALIVE int neatly_upright_layout() {
    engine::Engine* e = engine::Engine::current();
    return e && engine::sceneLaysOutUpright(e->scene()) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* neatly_prefs() {
    nlohmann::json out = nlohmann::json::object();
    // With no engine running the answer is an empty object, not null.
    if (engine::Engine* e = engine::Engine::current()) {
        for (const auto& entry : e->prefs().entries()) {
            using T = engine::PreferenceStore::Entry::Type;
            if (entry.type == T::Int)
                out[entry.key] = entry.i;
            else if (entry.type == T::Float)
                out[entry.key] = entry.f;
            else
                out[entry.key] = entry.s;
        }
    }
    return engine::web::reply(out);
}

EMSCRIPTEN_KEEPALIVE const char* neatly_clock() {
    engine::Engine* e = engine::Engine::current();
    if (!e) return engine::web::reply({{"error", "no game"}});
    const engine::Time& t = e->time();
    return engine::web::reply({{"time", t.time},
                               {"realTime", t.unscaledTime},
                               {"frame", t.frameCount},
                               {"waitingForArt", engine::web::g_hold.on}});
}

EMSCRIPTEN_KEEPALIVE int neatly_art_arrived() {
    engine::Engine* e = engine::Engine::current();
    return e ? e->resources().arrived() : 0;
}

EMSCRIPTEN_KEEPALIVE void neatly_pause(int on) {
    if (on)
        emscripten_pause_main_loop();
    else
        emscripten_resume_main_loop();
}

EMSCRIPTEN_KEEPALIVE void neatly_hand_over() {
    // No frame, and so no write, after this one; the page lets the game go on (neatly_pause(0))
    // when the hand-over cannot be made.
    emscripten_pause_main_loop();
    if (engine::Engine* e = engine::Engine::current()) e->prefs().saveNow();
}

EMSCRIPTEN_KEEPALIVE int neatly_sounds_arrived(const char* dir) {
    namespace fs = std::filesystem;
    engine::Engine* e = engine::Engine::current();
    if (!e || !dir) return 0;
    std::set<const engine::AudioClip*> swapped;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const fs::path file = entry.path();
        if (file.extension() != ".ogg" && file.extension() != ".wav") continue;
        const std::string stem = file.stem().string();
        // A clip is cached under the name it was asked for, with or without its folder.
        for (const std::string& name : {stem, "sounds/" + stem}) {
            std::shared_ptr<engine::AudioClip> clip = e->resources().clip(name);
            if (!clip || clip->file == file) continue;
            clip->file = file;
            clip->length = engine::clipLength(file);
            swapped.insert(clip.get());
        }
    }
    e->forEachNode([&](engine::Node& n) {
        for (auto* source : n.getComponents<engine::AudioSource>())
            if (source->clip && swapped.count(source->clip.get()) && source->isPlaying()) {
                source->stop();
                source->play();
            }
    });
    engine::log::info("the later sounds arrived: " + std::to_string(swapped.size()) + " clips");
    return static_cast<int>(swapped.size());
}

EMSCRIPTEN_KEEPALIVE void neatly_back() {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = SDL_SCANCODE_AC_BACK;  // the platform's back, not Escape
    down.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&down);
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    SDL_PushEvent(&up);
}
}

#endif  // __EMSCRIPTEN__
