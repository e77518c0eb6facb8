/*
 * Renders a draw list offscreen and copies the surface into tightly packed rows; with no surface,
 * the returned frame stays empty.
 */
#include "support/drawn_frame.h"

#include <SDL.h>

#include <cstring>

#include "engine/backend/headless/headless_backend.h"

namespace test {

DrawnFrame drawFrame(const engine::DrawList& list) {
    engine::HeadlessBackend backend({list.screen, true});
    backend.render(list);
    DrawnFrame f;
    const SDL_Surface* s = backend.surface();
    if (!s) return f;
    f.size = {s->w, s->h};
    f.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
    // Copied row by row because the pitch may exceed w * 4 bytes.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(f.rgba.data() + static_cast<std::size_t>(y) * s->w * 4,
                    static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, s->w * 4);
    return f;
}

}  // namespace test
