/*
 * Runs the game's step function from the browser's frame callback and answers calls from the
 * page's script. The step sits in a global because the callback takes no arguments, and its result
 * decides whether the loop goes on. Queries look up the current engine on every call and return
 * JSON through one shared string, while the back call travels through SDL's event queue like a key
 * press.
 */
#include "engine/backend/web/web_page.h"

#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/driver/script_driver.h"
#include "engine/store/preference_store.h"
#include "engine/ui/text.h"

extern "C" void neatly_keep_sdl_audio_helpers();  // web/library.js

namespace engine::web {

namespace {

std::function<bool()>* g_step = nullptr;
bool g_firstFrame = true;

void onFrame() {
    if (!(*g_step)()) {
        emscripten_cancel_main_loop();
        MAIN_THREAD_EM_ASM({
            if (Module.neatlyQuit) Module.neatlyQuit();
        });
        return;
    }
    // Reached only when the step returned true, so a step that ends at once reports the quit and
    // no first frame.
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
    // Emscripten takes a plain function pointer, which cannot carry captures, and leaves this
    // function by unwinding, so the step is moved to the heap.
    g_step = new std::function<bool()>(std::move(step));  // lives as long as the page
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
    json out = {{"path", e->pathOf(n)},
                {"active", n->activeSelf()},
                {"activeInHierarchy", n->activeInHierarchy()},
                {"screen", {screen.x, screen.y}},
                {"size", {n->size().x, n->size().y}},
                {"scale", {n->localScale().x, n->localScale().y}}};
    if (auto* text = n->getComponent<engine::Text>()) out["text"] = text->text;
    return engine::web::reply(out);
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

EMSCRIPTEN_KEEPALIVE void neatly_back() {
    // Zeroing the event leaves key.repeat at 0; SdlEventTranslator ignores repeats. The press is
    // pushed before its release, the order a keyboard gives.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    down.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&down);
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    SDL_PushEvent(&up);
}
}

#endif  // __EMSCRIPTEN__
