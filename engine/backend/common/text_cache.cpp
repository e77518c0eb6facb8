/*
 * Turns strings into textures of laid-out glyphs and keeps them between frames, together with the
 * fonts they are made with. A request to `run` is looked up by text, size, weight, wrap width and
 * alignment; on a miss `render` opens a font through `font`, which settles the font files once
 * through `resolveFonts`. Failures are cached like successes, so a text that cannot be drawn costs
 * one attempt, not one a frame. What carries the current time as its last use is spared by the
 * trimming, as a batch may still refer to it. Textures belong to the current renderer and must be
 * released while it exists.
 */
#include "engine/backend/common/text_cache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <system_error>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";
// One budget for each cache, shared by its font, size and texture failures, so a text that changes
// every frame cannot flood the log.
constexpr int kMaxFailuresLogged = 8;

std::string lower(std::string s) {
    // The parameter is an unsigned char because `std::tolower` is undefined for the negative
    // values a plain char may hold in a non-ASCII name.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Matches anywhere in the name, so "DejaVuSans-Bold" and "FooSemiBold" both count as styled, while
// "Foo-Regular" does not.
bool hasStyleWord(const std::string& stem) {
    static const char* const kStyles[] = {"bold",  "italic", "oblique", "light", "thin",
                                          "black", "heavy",  "medium",  "semi",  "extra"};
    std::string s = lower(stem);
    return std::any_of(std::begin(kStyles), std::end(kStyles),
                       [&](const char* w) { return s.find(w) != std::string::npos; });
}

// A glyph run's texture on SDL's software renderer, whose pixels stay readable at `pixels`: the
// renderer keeps a streaming texture's pixels in one surface of its own, which a lock hands out
// as they are (no copy, no upload on unlock), for as long as the texture lives. The run then
// needs no second copy of the font's surface for its tinted and turned copies. The texture is
// in the surface's format (ARGB8888 from the font library), as SDL_CreateTextureFromSurface
// would make it, so it draws the same pixels.
SDL_Texture* readableTexture(SDL_Renderer* renderer, const SDL_Surface* surface,
                             PixelsView& pixels) {
    const Uint32 format = surface->format->format;
    // The row copy below moves four bytes a pixel, and the view can describe just these two
    // layouts. For another format `pixels` is left as it was, so the run has no readable pixels
    // and `tinted` returns null.
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGBA32)
        return SDL_CreateTextureFromSurface(renderer, const_cast<SDL_Surface*>(surface));
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    void* data = nullptr;
    int pitch = 0;
    if (!texture || SDL_LockTexture(texture, nullptr, &data, &pitch) != 0) {
        if (texture) SDL_DestroyTexture(texture);
        return SDL_CreateTextureFromSurface(renderer, const_cast<SDL_Surface*>(surface));
    }
    const auto* from = static_cast<const std::uint8_t*>(surface->pixels);
    auto* to = static_cast<std::uint8_t*>(data);
    // Row by row, since the texture's pitch may differ from the surface's.
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * pitch, from + y * surface->pitch,
                    static_cast<std::size_t>(surface->w) * 4);
    SDL_UnlockTexture(texture);
    pixels = {to, surface->w, surface->h, pitch, format == SDL_PIXELFORMAT_ARGB8888};
    return texture;
}

std::vector<fs::path> ttfFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().extension().string()) == ".ttf" && it->is_regular_file(ec))
            out.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the same files give the same choice of font
    // everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

// Finds the bold partner of `regular` by name: first an exact family match, then a bold file whose
// name starts with the family. "NotoSans-Regular" gives the family "notosans", which matches
// "notosans-bold" at once. An empty path means there is none, and `font` then thickens the regular
// face.
fs::path boldVariant(const std::vector<fs::path>& files, const fs::path& regular) {
    std::string stem = lower(regular.stem().string());
    std::string family = stem;
    // "-regular" stands before "regular" so that the dash goes too; otherwise "notosans-" would
    // remain and "notosans-bold" would not match.
    for (const char* suffix : {"-regular", "_regular", "regular", "-book", "-roman"}) {
        std::string s = suffix;
        // The family must stay non-empty: every name starts with an empty one, so any bold file
        // would pass the second search.
        if (family.size() > s.size() && family.ends_with(s)) {
            family.resize(family.size() - s.size());
            break;
        }
    }
    auto isBold = [](const std::string& s) {
        return s.find("bold") != std::string::npos && s.find("italic") == std::string::npos &&
               s.find("oblique") == std::string::npos && s.find("semi") == std::string::npos &&
               s.find("extra") == std::string::npos;
    };
    for (const auto& f : files) {
        std::string s = lower(f.stem().string());
        if (s == family + "-bold" || s == family + "_bold" || s == family + "bold") return f;
    }
    for (const auto& f : files) {
        std::string s = lower(f.stem().string());
        if (isBold(s) && s.starts_with(family)) return f;
    }
    return {};
}

}  // namespace

// The first directory holding any .ttf file decides; later ones are not mixed in, so both weights
// come from one folder.
std::optional<FontFiles> findFonts(const std::vector<fs::path>& dirs) {
    for (const auto& dir : dirs) {
        auto files = ttfFiles(dir);
        if (files.empty()) continue;
        auto plain = std::find_if(files.begin(), files.end(), [](const fs::path& f) {
            return !hasStyleWord(f.stem().string());
        });
        FontFiles out;
        // When every name carries a style word, the first in sorted order is used rather than
        // drawing no text.
        out.regular = plain != files.end() ? *plain : files.front();
        out.bold = boldVariant(files, out.regular);
        return out;
    }
    return std::nullopt;
}

std::size_t TextCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>{}(k.text);
    auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(k.size));
    mix(static_cast<std::size_t>(k.wrap));
    // Bold takes bit 0 and the alignment the bits above it, so the two cannot cancel each other
    // out.
    mix(static_cast<std::size_t>(k.bold) | (static_cast<std::size_t>(k.align) << 1));
    return h;
}

TextCache::~TextCache() {
    // Fonts have to be closed before the library shuts down, and `TTF_Quit` must balance only an
    // initialisation that succeeded here.
    clear();
    closeFonts();
    if (ttfStarted_) TTF_Quit();
}

void TextCache::closeFonts() {
    for (auto& [key, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    fonts_.clear();
}

void TextCache::setFontDirectories(std::vector<fs::path> dirs) {
    dirs_ = std::move(dirs);
    // Set even for an empty list, which then replaces the default folders instead of meaning "not
    // given". Runs and fonts both go, as they were made from the old files.
    dirsSet_ = true;
    resolved_ = false;
    clear();
    closeFonts();
}

bool TextCache::resolveFonts() {
    if (resolved_) return files_.has_value();
    // Marked before the search, so a search that finds nothing is not repeated for every text;
    // `setFontDirectories` clears the mark.
    resolved_ = true;
    std::vector<fs::path> dirs = dirs_;
    if (!dirsSet_) {
        if (Engine* e = Engine::current())
            for (const auto& root : e->resources().roots()) dirs.push_back(root / "fonts");
        dirs.push_back(fs::path(NEATLY_ASSET_DIR) / "fonts");
    }
    files_ = findFonts(dirs);
    if (!files_) {
        std::error_code ec;
        FontFiles system{fs::path(kSystemFontDir) / "DejaVuSans.ttf",
                         fs::path(kSystemFontDir) / "DejaVuSans-Bold.ttf"};
        // An empty bold path makes `font` derive the bold from the regular face.
        if (!fs::exists(system.bold, ec)) system.bold.clear();
        // Shared by all caches in the process: with several renderers the choice of font is
        // reported once.
        static std::atomic<bool> told{false};
        if (fs::exists(system.regular, ec)) {
            files_ = system;
            if (!told.exchange(true))
                log::info("no font in the assets' fonts folder; using " + system.regular.string());
        } else if (!told.exchange(true)) {
            log::error("no font found (none in the assets' fonts folder, and no " +
                       system.regular.string() + "): texts are not drawn");
        }
    }
    return files_.has_value();
}

TTF_Font* TextCache::font(int pixelSize, bool bold, double now) {
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = now;
        return it->second.font;
    }
    Font& slot = fonts_[key];  // a failure is kept too, so it is not retried every frame
    // Stamped before trimming, which drops only fonts last used before `now`; that keeps `slot`
    // valid for the rest of the method.
    slot.lastUsed = now;
    if (fonts_.size() > kMaxFonts) trimFonts(now);
    if (!resolveFonts()) return nullptr;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            if (failuresLogged_++ < kMaxFailuresLogged)
                log::error(std::string("text cannot be drawn: ") + TTF_GetError());
            return nullptr;
        }
        ttfStarted_ = true;
    }
    bool ownBold = bold && !files_->bold.empty();
    const fs::path& file = ownBold ? files_->bold : files_->regular;
    slot.font = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!slot.font) {
        if (failuresLogged_++ < kMaxFailuresLogged)
            log::error("font " + file.string() + " cannot be opened: " + TTF_GetError());
        return nullptr;
    }
    if (bold && !ownBold) TTF_SetFontStyle(slot.font, TTF_STYLE_BOLD);
    return slot.font;
}

const TextRun* TextCache::run(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                              LineAlign align, double now) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    // Negative widths mean no wrapping, as 0 does; clamping lets -1 and 0 share one run.
    Key key{text, pixelSize, bold, std::max(0, wrapWidth), align};
    auto it = runs_.find(key);
    if (it == runs_.end()) {
        dropPassingSize(key, now);
        it = runs_.emplace(key, render(key, now)).first;
        if (runs_.size() > kMaxRuns) trimRuns(now);  // keeps `it`: it is used now
    }
    it->second.lastUsed = now;
    // A run without a texture is a remembered failure or a text with nothing visible. It stays in
    // the table and gives null without being rendered again.
    return it->second.texture ? &it->second : nullptr;
}

// Before a run of `key`'s text at a new size is made (or at a new wrap width: a box scaled with
// its text), the run of the size made last for that text goes unless this frame drew it (a
// batch may wait on it; the text is then drawn at several sizes at once, and both stay).
void TextCache::dropPassingSize(const Key& key, double now) {
    Key text = key;
    // With size and wrap zeroed the key stands for the text in its weight and alignment. A text
    // drawn at 20 last frame and at 21 now finds 20 here, stores 21, and the run at 20 goes if its
    // last use is before `now`.
    text.size = text.wrap = 0;
    auto [last, fresh] = lastSize_.try_emplace(text, key.size, key.wrap);
    if (fresh) return;
    Key before = key;
    std::tie(before.size, before.wrap) = last->second;
    last->second = {key.size, key.wrap};
    auto it = runs_.find(before);
    if (it != runs_.end() && it->second.lastUsed < now) {
        release(it->second);
        runs_.erase(it);
    }
}

// Drops the entries whose run has gone; without this `lastSize_` would keep one for every text
// ever drawn.
void TextCache::forgetGoneSizes() {
    for (auto it = lastSize_.begin(); it != lastSize_.end();) {
        Key run = it->first;
        std::tie(run.size, run.wrap) = it->second;
        it = runs_.count(run) ? std::next(it) : lastSize_.erase(it);
    }
}

// Down to three quarters of the limit at once, so that a text changing every frame trims once
// in a while rather than on every new run. What this frame drew stays: its textures may still be
// waiting in a batch.
void TextCache::trimRuns(double now) {
    std::vector<decltype(runs_)::iterator> old;
    for (auto i = runs_.begin(); i != runs_.end(); ++i)
        if (i->second.lastUsed < now) old.push_back(i);
    std::sort(old.begin(), old.end(),
              [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
    // With a limit of 400, say, the oldest go until 300 are left. If this frame drew more than
    // that, they all stay and the table is over its target for a while.
    const std::size_t target = kMaxRuns * 3 / 4;
    for (auto i : old) {
        if (runs_.size() <= target) break;
        release(i->second);
        runs_.erase(i);
    }
    forgetGoneSizes();
}

// Finished runs do not need their font any more, so closing one leaves their textures intact; a
// later run at that size opens it again.
void TextCache::trimFonts(double now) {
    std::vector<decltype(fonts_)::iterator> old;
    for (auto i = fonts_.begin(); i != fonts_.end(); ++i)
        if (i->second.lastUsed < now) old.push_back(i);
    std::sort(old.begin(), old.end(),
              [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
    const std::size_t target = kMaxFonts * 3 / 4;
    for (auto i : old) {
        if (fonts_.size() <= target) break;
        if (i->second.font) TTF_CloseFont(i->second.font);
        fonts_.erase(i);
    }
}

TextRun TextCache::render(const Key& key, double now) {
    TextRun out;
    // `run` may trim the table before it stamps the new entry itself, so the time has to be set
    // here for the entry to survive.
    out.lastUsed = now;
    TTF_Font* f = font(key.size, key.bold, now);
    if (!f) return out;
    // Set before every rendering, because the alignment is a state of the font and runs with other
    // alignments share the same one.
    TTF_SetFontWrappedAlign(f, key.align == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                               : key.align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_LEFT);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // A renderer that reports 0 states no limit; the cache's own one then applies.
    const int maxW = info.max_texture_width > 0 ? info.max_texture_width : kMaxRunSide;
    const int maxH = info.max_texture_height > 0 ? info.max_texture_height : kMaxRunSide;
    auto tooLarge = [&](const std::string& size) {
        if (failuresLogged_++ < kMaxFailuresLogged)
            log::warning("a text of " + std::to_string(key.text.size()) + " bytes at size " +
                         std::to_string(key.size) + " renders to " + size +
                         " pixels, more than a texture can hold; it is not drawn");
    };
    // Lines at least: its breaks, and its width over the wrap width. A run far too tall or wide is
    // refused before the font library lays it out into a surface of that size.
    int width = 0;
    TTF_SizeUTF8(f, key.text.c_str(), &width, nullptr);
    const long lines = 1 + std::count(key.text.begin(), key.text.end(), '\n') +
                       (key.wrap > 0 ? width / key.wrap : 0);
    const int widest = key.wrap > 0 ? std::min(width, key.wrap) : width;
    if (lines * TTF_FontLineSkip(f) > maxH || widest > maxW) {
        tooLarge("at least " + std::to_string(widest) + " pixels wide and " +
                 std::to_string(lines) + " lines of " + std::to_string(TTF_FontLineSkip(f)));
        return out;
    }
    // White multiplied by a colour gives that colour, so one run serves all colours and the key
    // needs none.
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), white, static_cast<Uint32>(key.wrap));
    ++renders_;
    if (!surface) return out;  // nothing visible (only line breaks, say)
    if (surface->w > maxW || surface->h > maxH) {
        tooLarge(std::to_string(surface->w) + "x" + std::to_string(surface->h));
    } else {
        out.texture = keepPixels_ ? readableTexture(renderer_, surface, out.pixels)
                                  : SDL_CreateTextureFromSurface(renderer_, surface);
        if (out.texture) {
            out.size = {surface->w, surface->h};
            SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
        } else if (failuresLogged_++ < kMaxFailuresLogged) {
            log::warning(std::string("a text texture cannot be made: ") + SDL_GetError());
        }
    }
    // Nothing refers to the surface by now: `out.pixels`, when set, points into the texture's own
    // memory.
    SDL_FreeSurface(surface);
    return out;
}

// Takes separate times because fonts may be kept longer than runs. Neither time should be later
// than the current frame's, or textures still waiting in a batch would be destroyed. A font that
// failed to open leaves here too, and is tried again when next needed.
void TextCache::evictUnusedSince(double runsBefore, double fontsBefore) {
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (it->second.lastUsed < runsBefore) {
            release(it->second);
            it = runs_.erase(it);
        } else {
            ++it;
        }
    }
    forgetGoneSizes();
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (it->second.lastUsed < fontsBefore) {
            if (it->second.font) TTF_CloseFont(it->second.font);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::release(TextRun& run) {
    if (run.texture) SDL_DestroyTexture(run.texture);
    run.texture = nullptr;
    // The view points into the texture just destroyed, so it has to go with it.
    run.pixels = {};
    run.tint.release();
}

// Fonts stay open, as they do not depend on the renderer; the remembered sizes go because the runs
// they name are gone.
void TextCache::clear() {
    for (auto& [key, r] : runs_) release(r);
    runs_.clear();
    lastSize_.clear();
}

void TextCache::setRenderer(SDL_Renderer* renderer) {
    // Comes before the switch: the textures belong to the old renderer, which must still exist at
    // this point.
    clear();
    renderer_ = renderer;
    SDL_RendererInfo info{};
    keepPixels_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                  (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

int TextCache::tintedCount() const {
    int n = 0;
    for (const auto& [key, r] : runs_) n += r.tint.held();
    return n;
}

SDL_Texture* TextCache::tinted(const TextRun& run, SDL_Color color, CopyAsk ask) {
    // Without readable pixels, as on a hardware renderer, there is nothing to tint from.
    if (!run.pixels) return nullptr;
    const PixelsView& p = run.pixels;
    return run.tint.get(renderer_, color, p.data, p.w, p.h, p.pitch,
                        p.argb ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32, ask,
                        &tintsMade_);
}

}  // namespace engine
