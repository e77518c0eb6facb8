// The web build's side of the page (web/index.html): the browser drives the main loop, the
// preference store's folder lives in IndexedDB, and the page's own script and the browser test
// reach the game through a few exported functions.
//
//   neatly_node(path)  a node as the scripted driver's `node` command finds it: a JSON text with
//                      "path", "active", "activeInHierarchy", "screen" (its centre in screen
//                      pixels from the bottom-left corner), "size", "scale" (local x, y) and "text"
//                      where it has one;
//                      {"error": ...} when no node has that path. The text lives until the next
//                      call.
//   neatly_prefs()     every stored preference as a JSON object of key to value.
//   neatly_back()      the back key (Escape), for the browser's back gesture.
//
// The page learns of the first drawn frame through Module.neatlyFirstFrame() and of the game
// quitting through Module.neatlyQuit().
// Everything here compiles to nothing outside an Emscripten build.
#pragma once

#include <functional>

namespace engine::web {

// Hands `step` to the browser, once per animation frame, and returns only to end the program:
// `step` returning false stops the loop. The caller's stack is not kept: `step` must own what
// it uses.
void runMainLoop(std::function<bool()> step);

// Copies the in-memory file system's persistent folder to IndexedDB (the page's neatlySave).
// Calls that come while a copy runs are folded into one more copy after it, so the last state
// always lands.
void syncStorage();

}  // namespace engine::web
