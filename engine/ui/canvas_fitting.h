// Fits every screen-overlay canvas to the screen of this frame. The engine does it at step 1,
// right before the event system's ray casts, so that they see this frame's screen.
#pragma once

namespace engine {

class Engine;

void fitCanvasesToScreen(Engine& engine);

}  // namespace engine
