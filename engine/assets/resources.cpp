#include "engine/assets/resources.h"

#include <cstdio>

#include "engine/assets/edge_mark.h"
#include "engine/assets/picture_prefetch.h"
#include "engine/assets/screen_copies.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/assets/json_file.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

std::string resourceName(const Sprite& s) {
    return s.name;
}
std::string resourceName(const AudioClip& c) {
    return c.name;
}
std::string resourceName(const Template& t) {
    return t.path;
}

float Sprite::alphaAt(glm::vec2 uv) const {
    if (pixelSize.x <= 0 || pixelSize.y <= 0 || rgba.empty()) return 1.f;  // nothing to test
    if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return 0.f;
    int x = std::min(pixelSize.x - 1, static_cast<int>(uv.x * pixelSize.x));
    int y = std::min(pixelSize.y - 1, static_cast<int>((1.f - uv.y) * pixelSize.y));
    return rgba[(static_cast<std::size_t>(y) * pixelSize.x + x) * 4 + 3] / 255.f;
}

Resources::Resources(std::vector<fs::path> roots) : roots_(std::move(roots)) {}

// Compares whole segments between slashes, so "a/../b" is refused while "a..b" passes. Empty
// segments are let through, as in "ui/".
bool Resources::safeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view seg =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (seg == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// An earlier root hides the same file in a later one. The error_code form makes a path that cannot
// be examined count as absent instead of throwing.
std::optional<fs::path> Resources::locate(std::string_view relative) const {
    if (!safeRelative(relative)) return std::nullopt;
    for (const auto& root : roots_) {
        fs::path p = root / fs::path(std::string(relative));
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

void Resources::reportMissing(const std::string& what) {
    if (reported_.insert(what).second) log::error("resource not found: " + what);
}

// Writes `size` and `rgba` only on success, with rows packed at width * 4 bytes. It uses no
// member, and the prefetch worker calls it too.
bool Resources::decodePng(const fs::path& file, glm::ivec2& size, std::vector<std::uint8_t>& rgba,
                          std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = file.string() + ": " + IMG_GetError();
        return false;
    }
    // Straight into the vector in one pass where SDL can (no palette, no colour key to apply),
    // rather than through a converted copy of the whole picture.
    if (!SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && !SDL_HasColorKey(loaded)) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(loaded->w) * loaded->h * 4);
        SDL_LockSurface(loaded);
        int rc =
            SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels,
                              loaded->pitch, SDL_PIXELFORMAT_RGBA32, pixels.data(), loaded->w * 4);
        SDL_UnlockSurface(loaded);
        if (rc == 0) {
            size = {loaded->w, loaded->h};
            rgba = std::move(pixels);
            SDL_FreeSurface(loaded);
            return true;
        }
    }
    // Reached for palettes and colour keys, and also when the direct conversion above fails.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!conv) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    size = {conv->w, conv->h};
    rgba.resize(static_cast<std::size_t>(conv->w) * conv->h * 4);
    SDL_LockSurface(conv);
    // Copied row by row because a surface's pitch may be larger than width * 4, while the vector
    // has no gaps.
    for (int y = 0; y < conv->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch;
        std::copy(row, row + conv->w * 4,
                  rgba.begin() + static_cast<std::ptrdiff_t>(y) * conv->w * 4);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return true;
}

// Without a screen function or a known picture size there is nothing to choose by, so the picture
// itself is used.
fs::path Resources::fileForScreen(const fs::path& picture, glm::ivec2 pixels) const {
    if (!screen_ || pixels.x <= 0) return picture;
    return screen_copies::forScreen(picture, pixels, artScale_, screen_());
}

namespace {
// The first bytes of a file (its PNG header and edge mark); 0 when it does not open.
std::size_t readHead(const fs::path& file, std::uint8_t (&head)[64]) {
    std::FILE* f = std::fopen(file.string().c_str(), "rb");
    if (!f) return 0;
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n;
}
}  // namespace

// Tries the copy chosen for this screen, then the whole picture if the copy does not read. `s` is
// left untouched unless one of them succeeds.
bool Resources::readPicture(Sprite& s, const fs::path& picture, std::string& error) const {
    std::uint8_t head[64];
    std::size_t headBytes = readHead(picture, head);
    const std::optional<glm::ivec2> whole = screen_copies::pngSize(head, headBytes);
    fs::path file = fileForScreen(picture, whole.value_or(glm::ivec2(0)));
    glm::ivec2 size{0, 0};
    std::vector<std::uint8_t> rgba;
    // A false `take` covers not asked for, not begun and failed alike; decoding here settles each
    // case and supplies the error text.
    if (file != picture && !picture_prefetch::take(file, size, rgba) &&
        !decodePng(file, size, rgba, error)) {
        log::warning("picture cannot be read, read whole instead: " + error);
        file = picture;
    }
    if (file == picture && !picture_prefetch::take(file, size, rgba) &&
        !decodePng(file, size, rgba, error))
        return false;
    // The edge mark must describe the file whose pixels are held, so the head is read again when
    // that is the copy.
    if (file != picture) headBytes = readHead(file, head);
    s.file = picture;
    s.pixelSize = size;
    s.rgba = std::move(rgba);
    // `whole` has a value whenever the files differ: without a size, `fileForScreen` returns the
    // picture itself.
    s.nativePixels = file == picture ? glm::ivec2(0) : *whole;
    // Pictures from the art pipeline come with their edges bled; others are bled when drawn.
    s.edgesBled = hasEdgeMark(head, headBytes);
    return true;
}

std::shared_ptr<Sprite> Resources::loadSprite(const std::string& name, const fs::path& file) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    std::string error;
    if (!readPicture(*s, file, error)) {
        log::error("picture cannot be read: " + error);
        return nullptr;
    }
    // Uses the picture's own size, so a smaller copy is drawn just as large. A 1920 wide picture
    // held as a 960 wide copy at art scale 2 is 960 units wide.
    s->size = glm::vec2(s->picturePixels()) / artScale_;
    return s;
}

// Only ever exchanges a held copy for a wider one; a smaller screen leaves the pixels as they are.
// `size` needs no change, as it comes from the picture's own pixels.
void Resources::fitPicturesToScreen() {
    for (auto& [key, s] : sprites_) {
        if (!s || s->nativePixels.x <= 0) continue;  // held whole
        const std::optional<glm::ivec2> wanted =
            screen_copies::pngSize(fileForScreen(s->file, s->nativePixels));
        // Compares widths alone, read from the header of the file this screen would use, so
        // nothing is decoded when the held copy is wide enough.
        if (!wanted || wanted->x <= s->pixelSize.x) continue;
        Sprite fresh;
        std::string error;
        if (!readPicture(fresh, s->file, error)) {
            log::warning("picture cannot be read at this screen's size: " + error);
            continue;
        }
        // The same sprite, so that every image drawing it follows; its texture is made again
        // for the new size (the backend tells a texture by the sprite's pixel size too).
        s->pixelSize = fresh.pixelSize;
        s->nativePixels = fresh.nativePixels;
        s->rgba = std::move(fresh.rgba);
        s->edgesBled = fresh.edgesBled;
    }
}

std::shared_ptr<Sprite> Resources::sprite(std::string_view name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) {
        // A stand-in asked for again (a scene left while it waited, then opened again) is waited
        // for again.
        if (it->second->file.empty() && !awaited_.empty()) ++awaitedCount_;
        return it->second;
    }
    std::string n(name);
    std::optional<fs::path> file = locate("sprites/" + n + ".png");
    if (!file) file = locate("Resources/" + n + ".png");
    if (!file) file = locate(n + ".png");
    if (!file) {
        if (auto waiting = standIn(n)) return waiting;
        reportMissing("sprite '" + n + "'");
        return nullptr;
    }
    auto s = loadSprite(n, *file);
    if (s) sprites_[n] = s;
    return s;
}

// Asks for the path under "sprites/" in each root, the same folder `arrived` searches later. The
// name is checked again because `locate` answers a refused name just like an absent file.
std::shared_ptr<Sprite> Resources::standIn(const std::string& name) {
    if (!arriving_ || !safeRelative(name)) return nullptr;
    for (const auto& root : roots_)
        if (arriving_((root / "sprites" / (name + ".png")).string())) {
            auto s = std::make_shared<Sprite>();
            s->name = name;
            awaited_.push_back(s);
            ++awaitedCount_;
            // The map and the waiting list share one object, so filling it in `arrived` also
            // serves later requests for the name.
            sprites_[name] = s;
            return s;
        }
    return nullptr;
}

int Resources::arrived() {
    std::erase_if(awaited_, [this](const std::shared_ptr<Sprite>& s) {
        std::optional<fs::path> file = locate("sprites/" + s->name + ".png");
        if (!file) return false;
        std::shared_ptr<Sprite> loaded = loadSprite(s->name, *file);
        if (!loaded) {
            reportMissing("sprite '" + s->name + "'");  // there, but unreadable: not waited for
            return true;
        }
        *s = std::move(*loaded);  // the same object the scene holds, now with its pixels
        return true;
    });
    return static_cast<int>(awaited_.size());
}

namespace {
// Length of a PCM WAV file in seconds, 0 when the header does not read.
float wavLength(std::ifstream& in) {
    char riff[12];
    if (!in.read(riff, 12) || std::string(riff, 4) != "RIFF" || std::string(riff + 8, 4) != "WAVE")
        return 0;
    std::uint32_t byteRate = 0;
    // Walks the chunks, each a 4-byte tag and a 4-byte length, until "data" is met. "fmt " has to
    // come before it, or the byte rate is still 0 and so is the result.
    while (in) {
        char id[4];
        std::uint32_t len = 0;
        if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&len), 4)) break;
        std::string tag(id, 4);
        if (tag == "fmt ") {
            char fmt[16] = {};
            in.read(fmt, std::min<std::uint32_t>(len, 16));
            // Bytes 8 to 11 of the format chunk hold the bytes played per second.
            std::copy(fmt + 8, fmt + 12, reinterpret_cast<char*>(&byteRate));
            if (len > 16) in.seekg(len - 16, std::ios::cur);
        } else if (tag == "data") {
            // For 16-bit stereo at 44100 Hz the byte rate is 176400, so 352800 bytes of data last
            // 2 seconds.
            return byteRate ? static_cast<float>(len) / byteRate : 0.f;
        } else {
            // Chunks are padded to an even length: one of 5 bytes is followed by a filler byte, so
            // 6 are skipped.
            in.seekg(len + (len & 1), std::ios::cur);
        }
    }
    return 0;
}

// Puts the value together from its lowest byte up, whatever the machine's own byte order: 44 AC 00
// 00 in hex gives 44100.
template <typename T>
T littleEndian(const unsigned char* p) {
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(p[i]) << (8 * i);
    return v;
}

// Length of an Ogg Vorbis file in seconds: the granule position (samples per channel) of its
// last page over the sample rate of its identification header; 0 when either does not read.
float oggLength(std::ifstream& in) {
    // First page: 27-byte header, segment table, then the identification packet
    // (0x01 "vorbis", version, channels, sample rate).
    unsigned char head[27 + 255];
    if (!in.read(reinterpret_cast<char*>(head), 27) || std::memcmp(head, "OggS", 4) != 0) return 0;
    // One byte, so at most 255, which is the room `head` keeps after the 27 fixed bytes.
    int segments = head[26];
    if (!in.read(reinterpret_cast<char*>(head + 27), segments)) return 0;
    unsigned char id[16];
    if (!in.read(reinterpret_cast<char*>(id), 16) || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6))
        return 0;
    // The rate follows the type byte, the 6 letters, a 4-byte version and a channel byte, 12 bytes
    // in all.
    auto rate = littleEndian<std::uint32_t>(id + 12);
    if (rate == 0) return 0;
    // The last page starts at the last "OggS" of the file; a page is at most 64 KiB long.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // One page of the largest size plus a header's length; a shorter file is read from its start.
    std::streamoff from = std::max<std::streamoff>(0, size - 65536 - 27);
    std::vector<unsigned char> tail(static_cast<std::size_t>(size - from));
    in.seekg(from);
    if (!in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size())))
        return 0;
    // Searches backwards, starting where the 8-byte granule at offset 6 still fits. With 100 bytes
    // the first index tried is 86, whose granule fills bytes 92 to 99. Fewer than 14 bytes skip
    // the loop.
    for (std::size_t i = tail.size() >= 14 ? tail.size() - 13 : 0; i-- > 0;)
        if (std::memcmp(&tail[i], "OggS", 4) == 0) {
            auto granule = littleEndian<std::int64_t>(&tail[i + 6]);
            // 96000 samples at 48000 Hz give 2 seconds. A page on which no packet ends carries -1
            // and yields 0.
            return granule > 0 ? static_cast<float>(static_cast<double>(granule) / rate) : 0.f;
        }
    return 0;
}
}  // namespace

// The extension decides the reader: exactly ".ogg" is read as Ogg, anything else as WAV.
float clipLength(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    return file.extension() == ".ogg" ? oggLength(in) : wavLength(in);
}

// The map key is the name as given, so "click" and "sounds/click" find the same file but get
// separate clip objects. A clip whose length does not read is still kept, with length 0.
std::shared_ptr<AudioClip> Resources::clip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::string n(name);
    std::string base = n.rfind("sounds/", 0) == 0 ? n : "sounds/" + n;
    std::optional<fs::path> file;
    // A ".wav" in any root is preferred to an ".ogg", even one in an earlier root.
    for (const char* ext : {".wav", ".ogg"})
        if (!file) file = locate(base + ext);
    if (!file) {
        reportMissing("audio clip '" + n + "'");
        return nullptr;
    }
    auto c = std::make_shared<AudioClip>();
    c->name = n;
    c->file = *file;
    c->length = clipLength(*file);
    clips_[n] = c;
    return c;
}

// Templates added in memory are found by the first lookup, before any file. A file is kept only
// once it has parsed and proved to be an object, so a broken one is read and logged again at each
// request.
std::shared_ptr<Template> Resources::templ(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    std::string p(path);
    std::optional<fs::path> file = locate("Resources/" + p + ".json");
    if (!file) {
        reportMissing("template '" + p + "'");
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->path = p;
    t->file = *file;
    std::string error;
    if (!readJsonFile(*file, t->root, error)) {
        log::error("template cannot be read: " + error);
        return nullptr;
    }
    if (!t->root.is_object()) {
        log::error("template cannot be read: " + file->string() +
                   ": expected a node object at the top level");
        return nullptr;
    }
    templates_[p] = t;
    return t;
}

// Puts a new object in the map instead of changing the old one, so whoever still holds the earlier
// template keeps it unchanged.
void Resources::addTemplate(const std::string& path, nlohmann::json root) {
    auto t = std::make_shared<Template>();
    t->path = path;
    // `load` recognises templates made in memory by the start of this text, so the two must stay
    // the same.
    t->file = "(made in memory) " + path;
    t->root = std::move(root);
    templates_[path] = std::move(t);
}

// A template made in memory comes first, then a JSON file, then a picture. If the JSON file exists
// but does not read, the result is empty and the picture is not tried.
Resources::Loaded Resources::load(std::string_view path) {
    Loaded out;
    std::string p(path);
    if (auto it = templates_.find(p); it != templates_.end() && it->second &&
                                      it->second->file.string().rfind("(made in memory)", 0) == 0) {
        out.templ = it->second;
        return out;
    }
    if (locate("Resources/" + p + ".json")) {
        out.templ = templ(path);
    } else if (auto file = locate("Resources/" + p + ".png")) {
        // Kept under the full "Resources/" name because `sprite` may find a different picture for
        // the bare path, under "sprites/".
        if (auto it = sprites_.find("Resources/" + p); it != sprites_.end()) {
            out.sprite = it->second;
        } else {
            out.sprite = loadSprite(p, *file);
            if (out.sprite) sprites_["Resources/" + p] = out.sprite;
        }
    } else {
        reportMissing("'" + p + "' under Resources/");
    }
    return out;
}

}  // namespace engine
