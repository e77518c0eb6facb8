// Text on one SDL_Renderer: fonts by size and glyph runs cached as textures.
//
// The font is the first .ttf of the fonts folders (the asset roots' "fonts/" unless set), with
// its bold variant when there is one; without any, DejaVu Sans from the system. A run is a text
// rendered white, wrapped to a width, so one texture serves every colour (the vertex colour
// tints it). Runs and fonts unused for a few seconds are released, so a changing text (a
// counter, a scale tween) keeps memory flat. A text drawn at a new size frame after frame
// (scaled by a tween) lets go of the size before: a second of tween would otherwise hold some
// sixty runs of each text until they age out. Past `kMaxRuns` runs or `kMaxFonts` fonts the
// least recently used ones not drawn in this frame go at once, so it stays flat however many
// frames a second come (a scripted run draws far more than a window).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/common/tinted_copy.h"
#include "engine/backend/common/turned_copy.h"

namespace engine {

struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;  // empty: the regular face, emboldened
};

// The font of `dirs` (searched in order): the first .ttf without a style in its name
// (Bold, Italic, Oblique, Light, ...) else the first .ttf, and its bold variant when present.
std::optional<FontFiles> findFonts(const std::vector<std::filesystem::path>& dirs);

// Lines of a wrapped run are aligned like this inside the run's texture.
enum class LineAlign { Left, Center, Right };

struct TextRun {
    SDL_Texture* texture = nullptr;  // null when the text renders to nothing
    glm::ivec2 size{0, 0};
    double lastUsed = 0;
    // On a software renderer: the texture's own pixels, for tinted and turned copies.
    PixelsView pixels;
    mutable TintedCopy tint;
};

class TextCache {
  public:
    explicit TextCache(SDL_Renderer* renderer) { setRenderer(renderer); }
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Where fonts are looked for; unset, the current engine's asset roots + "fonts".
    void setFontDirectories(std::vector<std::filesystem::path> dirs);
    // The run for `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: only at line
    // breaks); null when it cannot be drawn (no font, empty text, too large).
    const TextRun* run(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                       LineAlign align, double now);
    // The run tinted by `color` (software renderer, see tinted_copy.h), or null to modulate.
    SDL_Texture* tinted(const TextRun& run, SDL_Color color, CopyAsk ask = CopyAsk::Ask);
    void evictUnusedSince(double runsBefore, double fontsBefore);
    void clear();  // releases every texture (before the renderer goes); fonts stay
    void setRenderer(SDL_Renderer* renderer);

    static constexpr std::size_t kMaxRuns = 256;
    static constexpr std::size_t kMaxFonts = 16;
    // The largest run side where the renderer sets no limit (SDL's software renderer).
    static constexpr int kMaxRunSide = 16384;

    int runCount() const { return static_cast<int>(runs_.size()); }
    int fontCount() const { return static_cast<int>(fonts_.size()); }
    long renders() const { return renders_; }
    int tintedCount() const;
    long tintsMade() const { return tintsMade_; }  // tinted copies made so far
    const std::optional<FontFiles>& fontFiles() const { return files_; }

  private:
    struct Key {
        std::string text;
        int size;
        bool bold;
        int wrap;
        LineAlign align;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Font {
        TTF_Font* font = nullptr;
        double lastUsed = 0;
    };
    TTF_Font* font(int pixelSize, bool bold, double now);
    void trimRuns(double now);
    void dropPassingSize(const Key& key, double now);
    void forgetGoneSizes();
    void trimFonts(double now);
    bool resolveFonts();
    void closeFonts();
    TextRun render(const Key& key, double now);
    static void release(TextRun& run);

    SDL_Renderer* renderer_ = nullptr;
    bool keepPixels_ = false;  // a software renderer: runs are read from their textures
    std::vector<std::filesystem::path> dirs_;
    bool dirsSet_ = false;
    bool resolved_ = false;
    bool ttfStarted_ = false;
    std::optional<FontFiles> files_;
    std::map<std::pair<int, bool>, Font> fonts_;
    std::unordered_map<Key, TextRun, KeyHash> runs_;
    // For each text (its key at size and wrap 0), the size and wrap of the run made for it last.
    std::unordered_map<Key, std::pair<int, int>, KeyHash> lastSize_;
    int failuresLogged_ = 0;
    long renders_ = 0;
    long tintsMade_ = 0;
};

}  // namespace engine
