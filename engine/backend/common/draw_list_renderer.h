// Draws a frame's DrawList on an SDL_Renderer: the window's renderer or a software renderer on
// an offscreen surface; both backends share this code, so a headless screenshot shows what the
// window shows.
//
// The list has its origin at the bottom-left, y up; SDL's is the top-left, so every point is
// flipped (and scaled, should the renderer's output differ from the list's screen for a frame,
// as during a window resize). Quads are two triangles with the command's colour on every vertex,
// textured by the sprite; consecutive quads of one texture go to SDL in one call. Texts are
// glyph runs placed by their alignment in their box, rotated with it. Commands whose colour is
// fully transparent, or whose corners are not finite numbers, draw nothing.
//
// SDL's software renderer (2.26) mistakes two turned triangles sharing a diagonal for an upright
// copy, and smears small textures in its triangle filler; on it, upright quads are drawn as
// scaled copies, turned or mirrored pictures (and upright ones scaled larger than the frame
// across its edge, which SDL would scale whole first) by turned_copy.h, and what is left (plain
// turned rectangles) one triangle a call, which it gets right. An upright rectangle, mirrored or
// not, is first given the whole pixels whose centres it covers (SDL would truncate its position and
// size each on its own, leaving lines between neighbours and the window's last column bare), and
// a copy reads whole texels inside its picture, one line of it for a band that repeats that line
// (a backdrop's band beside the canvas). Its slow paths are
// avoided where the result is the same: an opaque picture in white is copied rather than
// blended; a picture or text drawn in the same colour as the time before is drawn from a tinted
// copy (tinted_copy.h) instead of under a colour modulation; and a translucent plain rectangle
// is blended as tiles of its colour (an opaque tile with the alpha as a modulation, several
// times faster than its blended fill) when the frame's clear colour is opaque, as the two differ
// only in the alpha they leave on a see-through frame.
//
// An upright picture drawn scaled at the same size as in the frame before comes from a copy
// already scaled to that size (scaled_copy.h), drawn 1:1: the same pixels, cheaper, and exact
// under a clip, which a scaled copy is not (SDL resamples the part a clip leaves).
//
// On the software renderer a frame can be drawn over the one before it, only inside what changed
// (frame_change.h): the clear and every command are clipped to that rectangle in whole output
// pixels, with a margin of 2 (the whole frame when it is over half the output). That gives the
// frame drawn whole, pixel for pixel, as long as every picture reaching past the rectangle is
// drawn as it was in the frame before; a copy (tinted or scaled) first made for such a picture
// this frame changes that by a level or two, so the frame is then drawn again whole, the second
// pass only looking up the copies (`CopyAsk::Look`), asking for none, so that the caches hold
// what one whole frame would have left. An unchanged frame is likewise gone through once with
// nothing to draw in, so that the copies a frame alike would make are made (and then drawn).
//
// On every renderer an opaque picture drawn in white is drawn without blending (a GPU batch
// breaks where that changes), and a frame whose first command is such a picture covering the
// whole output (a backdrop) is not cleared first. A command with a clip is drawn through SDL's
// clip rectangle, in whole output pixels.
//
// The renderer does not own the SDL_Renderer. Before that renderer is destroyed, call
// `setRenderer` (with the new one, or null) so that every texture is released first.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/backend/common/scaled_copy.h"
#include "engine/backend/common/sprite_textures.h"
#include "engine/backend/common/text_cache.h"
#include "engine/backend/common/turned_copy.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_change.h"

namespace engine {

struct RendererStats {
    int spriteTextures = 0;  // textures held now
    int textRuns = 0;
    int fonts = 0;
    int fillTiles = 0;     // software renderer: colour tiles for translucent rectangles
    int tintedCopies = 0;  // software renderer: tinted copies of pictures and glyph runs
    int scaledCopies = 0;  // software renderer: pictures kept scaled to their drawn size
    long uploads = 0;      // sprite uploads so far
    long textRenders = 0;  // glyph runs rendered so far
};

class DrawListRenderer {
  public:
    explicit DrawListRenderer(SDL_Renderer* renderer);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Clears with the list's clear colour and draws every command. Does not present.
    void draw(const DrawList& list);
    // The same, where the target still holds the frame `change` was measured from: a software
    // renderer then draws only inside the changed area (frame_change.h), which gives the same
    // pixels; any other renderer, or a change too large to gain by it, draws the whole frame.
    // Returns whether it drew anything (the target then needs presenting).
    bool draw(const DrawList& list, const FrameChange& change);
    // Where the last draw changed the target, in output pixels: only these rectangles need
    // showing. Empty: the whole frame.
    const std::vector<SDL_Rect>& changedAreas() const { return areas_; }
    // Releases every texture and draws on `renderer` from now on (null: none, draws nothing).
    void setRenderer(SDL_Renderer* renderer);
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    void setFontDirectories(std::vector<std::filesystem::path> dirs) {
        text_.setFontDirectories(std::move(dirs));
    }
    // Seconds on a steady clock, for releasing what has not been drawn for a while.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    RendererStats stats() const;

    // How long unused textures are kept, in seconds.
    static constexpr double kTextRunLife = 3;
    static constexpr double kFontLife = 10;
    static constexpr double kSpriteLife = 60;
    static constexpr double kFillTileLife = 3;
    static constexpr double kScaledCopyLife = 3;

  private:
    struct Mapping {
        float height;           // the list's screen height (for the flip)
        glm::vec2 scale{1, 1};  // list pixels to output pixels
        SDL_FPoint operator()(glm::vec2 p) const {
            return {p.x * scale.x, (height - p.y) * scale.y};
        }
    };
    void drawQuad(const DrawCommand& cmd, const Mapping& map, double now);
    enum class Cover { None, Picture, Plain };  // what covers the whole frame, if anything
    Cover coversOutput(const DrawCommand& cmd, const Mapping& map, int outW, int outH, double now);
    bool drawFrame(const DrawList& list, const FrameChange* change);
    bool drawCommands(const DrawList& list, const Mapping& map, double now, CopyAsk ask);
    bool insideDamage(const DrawCommand& cmd, const Mapping& map) const;
    long copiesMade() const;
    bool damageIn(const FrameChange& change, const Mapping& map, int outW, int outH);
    void partsIn(const FrameChange& change, const Mapping& map, int outW, int outH);

    void setClip(const DrawCommand& cmd, const Mapping& map);
    void drawText(const DrawCommand& cmd, const Mapping& map, double now);
    void addQuad(SDL_Texture* texture, const SDL_FPoint pos[4], const SDL_FPoint uv[4],
                 SDL_Color color);
    bool scaledPastTheFrame(const SDL_FPoint pos[4], const SDL_FPoint uv[4]) const;
    bool copyUpright(SDL_Texture* texture, const SDL_FPoint pos[4], const SDL_FPoint uv[4],
                     SDL_Color color);
    bool fillTranslucent(const SDL_FRect& dst, SDL_Color color);
    void releaseFillTiles(double unusedSince);
    void flush();

    SDL_Renderer* renderer_;
    bool software_ = false;
    SpriteTextures sprites_;
    TextCache text_;
    TurnedCopies turned_;  // software renderer: turned and mirrored pictures (turned_copy.h)
    ScaledCopies scaled_;  // software renderer: upright pictures drawn scaled (scaled_copy.h)
    PixelsView source_;    // the pixels of the quad being drawn, and its colour untinted
    SDL_Color sourceColor_{};
    std::function<double()> clock_;
    double lastSweep_ = -1e9;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    SDL_BlendMode nextBlend_ = SDL_BLENDMODE_BLEND;  // the mode drawQuad asks of addQuad
    bool clipOn_ = false;
    SDL_Rect clip_{0, 0, 0, 0};
    CopyAsk ask_ = CopyAsk::Ask;   // how this pass asks for tinted and scaled copies
    bool settled_ = false;         // an unchanged frame drawn again would make no copies
    bool damageOn_ = false;        // this frame is drawn inside `damage_` only
    SDL_Rect damage_{0, 0, 0, 0};  // output pixels
    std::vector<SDL_Rect> areas_;  // what the last draw changed; empty: the whole frame
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    struct FillTile {
        SDL_Texture* texture = nullptr;  // null: the tile could not be made
        double lastUsed = 0;
    };
    std::unordered_map<Uint32, FillTile> fillTiles_;  // by colour, 0xRRGGBB
    bool opaqueTarget_ = false;                       // this frame's clear colour is opaque
    double frameTime_ = 0;
    glm::ivec2 frame_{0, 0};  // this frame's output size
};

}  // namespace engine
