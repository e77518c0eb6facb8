// Which renderer the window gets, decided where possible before any OpenGL context exists.
//
// Creating an OpenGL context only to read that the driver is Mesa's llvmpipe costs tens of
// milliseconds and tens of megabytes that stay mapped. Where the answer is known beforehand it
// is taken at once: the player named a renderer (SDL_RENDER_DRIVER); LIBGL_ALWAYS_SOFTWARE asks
// Mesa for its software rasteriser; the machine has no graphics device (no render node under
// /dev/dri, no NVIDIA device); or this machine's answer was remembered from an earlier start.
// Otherwise the window tries OpenGL, reads its driver's name and remembers the answer.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

enum class RendererPick {
    AsNamed,   // SDL_RENDER_DRIVER names one: SDL's choice, no second guess
    Software,  // SDL's software renderer, straight away
    Try,       // the accelerated renderer, checked for a driver that draws on the processor
};

// What is known of the machine before a context is created.
struct RendererClues {
    bool named = false;           // SDL_RENDER_DRIVER is set
    bool softwareGl = false;      // LIBGL_ALWAYS_SOFTWARE asks for Mesa's software rasteriser
    bool devicesLooked = false;   // the device folders were read (Linux desktops, not the web)
    bool graphicsDevice = false;  // a render node or an NVIDIA device exists
    std::string remembered;       // "software" or "accelerated" for this machine, or empty
};

RendererPick pickRenderer(const RendererClues& clues);
// Why `pick` was made, for the log ("no graphics device", ...).
std::string pickReason(const RendererClues& clues);

// The clues of this process and machine; `memo` is the file of remembered answers (empty: none).
RendererClues gatherRendererClues(const std::filesystem::path& memo);
// Writes `answer` for this machine into `memo` (nothing when empty; failures only logged).
void rememberRenderer(const std::filesystem::path& memo, const std::string& answer);
// Where the window keeps its answer: $XDG_CACHE_HOME/neatly (or ~/.cache/neatly)/renderer.
std::filesystem::path defaultRendererMemo();

// What identifies this machine's graphics for a remembered answer: its display, render nodes and
// the Mesa overrides in the environment. A new graphics card or display asks again.
std::string rendererMachineKey();

}  // namespace engine
