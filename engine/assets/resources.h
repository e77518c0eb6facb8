// Resources: pictures, sounds and templates found by path.
//
// `load("Diveri Zevo/5")` looks for "Resources/Diveri Zevo/5.json" (a template) or ".png" (a
// picture) under each asset root in turn; the path is used as it stands, spaces included.
// Sprites named in scene files ("ui/button_play") are the pictures of the art pipeline under
// "sprites/" (or any picture under "Resources/"); clips ("click") are under "sounds/". Everything
// is loaded once and shared. A missing resource returns null and logs an error once per name.
//
// Paths never leave the asset roots: a name with ".." segments, an absolute path or a
// backslash is refused.
//
// Where the files come in while the game runs (the web page's packages), a picture that is on
// its way is not missing: `setArriving` names such files, `sprite` then hands out a stand-in
// (no pixels yet) that `arrived` fills in place once the file is there, and `awaiting` says
// whether any stand-in is still empty, so that the caller can hold the game until it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A picture: its size, its alpha channel (for pointer hits) and, once drawn, a texture of the
// backend. `size` is in canvas units: the picture's pixel size divided by the art scale. A
// full-screen picture may be held as a smaller copy (screen_copies.h): `pixelSize` and `rgba`
// are then the copy's, `size` and `nativePixels` still the picture's.
class Sprite {
  public:
    std::string name;
    std::filesystem::path file;  // the picture's file (a copy held is a file beside it)
    glm::ivec2 pixelSize{0, 0};
    glm::ivec2 nativePixels{0, 0};  // the picture's own pixel size; 0x0: `pixelSize`
    glm::vec2 size{0, 0};
    std::vector<std::uint8_t> rgba;  // kept for alpha hit tests and headless drawing
    int texture = -1;                // the backend's texture id, -1 until uploaded
    bool edgesBled = false;  // clear pixels already carry the colour beside them (edge_mark.h)
    // Alpha at a point given in 0..1 of the picture (0,0 = bottom-left); 0 outside.
    float alphaAt(glm::vec2 uv) const;
    glm::ivec2 picturePixels() const { return nativePixels.x > 0 ? nativePixels : pixelSize; }
};

class AudioClip {
  public:
    std::string name;
    std::filesystem::path file;
    float length = 0;  // seconds
    int handle = -1;   // the audio backend's id
};

// A template: a node tree in JSON, instantiated under a parent (see scene_loader.h).
class Template {
  public:
    std::string path;  // the resource path it was loaded by
    std::filesystem::path file;
    nlohmann::json root;  // the root node object
};

// Length in seconds of a WAV (PCM) or Ogg Vorbis file, read from its headers; 0 when they do
// not read.
float clipLength(const std::filesystem::path& file);

class Resources {
  public:
    explicit Resources(std::vector<std::filesystem::path> roots);

    std::shared_ptr<Sprite> sprite(std::string_view name);
    std::shared_ptr<AudioClip> clip(std::string_view name);
    std::shared_ptr<Template> templ(std::string_view path);

    // `Resources.load(path)`: a template or a picture under "Resources/".
    struct Loaded {
        std::shared_ptr<Template> templ;
        std::shared_ptr<Sprite> sprite;
        explicit operator bool() const { return templ || sprite; }
    };
    Loaded load(std::string_view path);
    // A template made in memory (a generated level), found by `templ(path)` and `load(path)` as
    // if it were a file; replaces one added before under the same path.
    void addTemplate(const std::string& path, nlohmann::json root);

    // A file under the asset roots ("scenes/Home.json"); nullopt when absent or refused.
    std::optional<std::filesystem::path> locate(std::string_view relative) const;
    const std::vector<std::filesystem::path>& roots() const { return roots_; }
    void setArtScale(float scale) { artScale_ = scale; }
    // Where the screen's size in pixels comes from (the engine's backend), for choosing the copy
    // of a full-screen picture to load (screen_copies.h); unset, every picture is loaded whole.
    void setScreenSize(std::function<glm::ivec2()> screen) { screen_ = std::move(screen); }
    // After the screen grew: pictures held as a copy now smaller than they are drawn are loaded
    // again, in place, from the copy this screen asks for (or whole).
    void fitPicturesToScreen();

    // Files still on their way: `arriving(file)` is true for a full path (root / relative) that
    // is coming, and may hurry it along.
    void setArriving(std::function<bool(const std::string& file)> arriving) {
        arriving_ = std::move(arriving);
    }
    bool awaiting() const { return !awaited_.empty(); }
    // How many times a stand-in was handed out: each new one, and each asked for again, raises it.
    int awaitedCount() const { return awaitedCount_; }
    // Fills each stand-in whose file is there now; returns how many are still empty.
    int arrived();

    // Decodes a PNG file (used for sprites and by tests).
    static bool decodePng(const std::filesystem::path& file, glm::ivec2& size,
                          std::vector<std::uint8_t>& rgba, std::string& error);
    static bool safeRelative(std::string_view path);

  private:
    std::shared_ptr<Sprite> loadSprite(const std::string& name, const std::filesystem::path& file);
    // Decodes into `s` the file `picture` is to be loaded from on this screen.
    bool readPicture(Sprite& s, const std::filesystem::path& picture, std::string& error) const;
    std::filesystem::path fileForScreen(const std::filesystem::path& picture,
                                        glm::ivec2 pixels) const;
    void reportMissing(const std::string& what);
    std::shared_ptr<Sprite> standIn(const std::string& name);

    std::vector<std::filesystem::path> roots_;
    float artScale_ = 1.f;
    std::function<glm::ivec2()> screen_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<Template>, std::less<>> templates_;
    std::set<std::string, std::less<>> reported_;
    std::function<bool(const std::string&)> arriving_;
    std::vector<std::shared_ptr<Sprite>> awaited_;
    int awaitedCount_ = 0;
};

}  // namespace engine
