// The web build's side of the page (web/index.html): the browser drives the main loop, the
// preference store's folder lives in IndexedDB, and the page's own script and the browser test
// reach the game through a few exported functions.
//
//   neatly_node(path)  a node as the scripted driver's `node` command finds it: a JSON text with
//                      "path", "active", "activeInHierarchy", "screen" (its centre in screen
//                      pixels from the bottom-left corner), "size", "extent" (its width and
//                      height on the screen, in pixels), "scale" (local x, y) and "text" where it
//                      has one;
//                      {"error": ...} when no node has that path. The text lives until the next
//                      call.
//   neatly_prefs()     every stored preference as a JSON object of key to value.
//   neatly_back()      the platform's back key, for the browser's back gesture (the game takes
//                      it as it takes Escape, except that at Home with nothing open it leaves).
//   neatly_clock()     the game's clocks as JSON: "time" (game seconds), "realTime" and "frame",
//                      so that the page's tests wait in game time, not in wall time; and
//                      "waitingForArt": the game is held for pictures still on their way.
//   neatly_pause(on)   holds the main loop (1) or lets it run again (0): the page's "turn your
//                      phone" card stands over a game that stands still.
//   neatly_hand_over() another tab takes the game: the main loop stands still and the store is
//                      flushed; the page then copies it to IndexedDB once more and lets go, or,
//                      when that copy fails, lets the game go on here (neatly_pause(0)).
//   neatly_sounds_arrived(dir)  each NAME.ogg in `dir` (the page's later package) replaces the
//                      short silent stand-in the first package had under that name; a source
//                      that was playing the stand-in starts again with the real sound.
//   neatly_art_arrived()  an art package was unpacked: the pictures the game waits for that it
//                      brought are filled in; returns how many it still waits for.
//
// A picture the game asks for that is in a package not yet arrived is not missing: the page
// (Module.neatlyArriving(file)) fetches that package next, the game gets a stand-in and is held,
// its time standing still, until neatly_art_arrived() has filled every stand-in.
//
// The page learns of the first drawn frame through Module.neatlyFirstFrame() and of the game
// quitting (on the web: the back key at Home, which leaves the page) through Module.neatlyQuit().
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
