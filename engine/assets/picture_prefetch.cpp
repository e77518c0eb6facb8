/*
 * Decodes a list of pictures on one worker thread and hands each over by its path. `start` fills
 * the list and the map before launching `work`; after that the worker and `take` meet only through
 * each picture's state, under one mutex. `finish` joins the worker and empties both. `start` and
 * `finish` touch the thread object without the mutex, so they must not run at the same time as
 * each other.
 */
#include "engine/assets/picture_prefetch.h"

#include "engine/assets/screen_copies.h"

#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "engine/assets/resources.h"

namespace engine::picture_prefetch {

namespace fs = std::filesystem;

namespace {

// Moves from Queued to Decoding, then to Done or Failed; `take` turns Queued or Done into Taken.
// Read and changed only under the mutex.
struct Picture {
    enum class State { Queued, Decoding, Done, Failed, Taken } state = State::Queued;
    glm::ivec2 size{0, 0};
    std::vector<std::uint8_t> rgba;
};

struct Prefetch {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<fs::path> order;
    std::map<fs::path, Picture> pictures;
    std::thread worker;

    // Destroying a joinable std::thread ends the program, so the worker is joined here if `finish`
    // was not called last.
    ~Prefetch() {
        if (worker.joinable()) worker.join();
    }
};

Prefetch& prefetch() {
    static Prefetch p;
    return p;
}

// Holds the mutex to claim a picture and again to store it, but not while decoding, so `take` can
// fetch other pictures meanwhile.
void work() {
    Prefetch& p = prefetch();
    for (std::size_t i = 0;; ++i) {
        fs::path file;
        {
            std::lock_guard lock(p.mutex);
            if (i >= p.order.size()) return;
            file = p.order[i];
            Picture& pic = p.pictures[file];
            // A path listed twice also ends here the second time, as both share one map entry.
            if (pic.state != Picture::State::Queued) continue;  // taken before it was begun
            pic.state = Picture::State::Decoding;
        }
        glm::ivec2 size{0, 0};
        std::vector<std::uint8_t> rgba;
        std::string error;
        const bool ok = Resources::decodePng(file, size, rgba, error);
        {
            std::lock_guard lock(p.mutex);
            Picture& pic = p.pictures[file];
            pic.state = ok ? Picture::State::Done : Picture::State::Failed;
            pic.size = size;
            pic.rgba = std::move(rgba);
        }
        p.changed.notify_all();
    }
}

// Walks all string values at any depth, not object keys, and keeps those that name an existing
// picture. The first root that has the file wins, and a file is added once.
void collect(const nlohmann::json& j, const std::vector<fs::path>& roots,
             std::vector<fs::path>& out) {
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        if (name.empty() || name.size() > 200 || !Resources::safeRelative(name)) return;
        for (const fs::path& root : roots) {
            fs::path file = root / "sprites" / (name + ".png");
            std::error_code ec;
            if (fs::is_regular_file(file, ec)) {
                if (std::find(out.begin(), out.end(), file) == out.end()) out.push_back(file);
                return;
            }
        }
    } else if (j.is_structured()) {
        for (const auto& item : j) collect(item, roots, out);
    }
}

}  // namespace

std::vector<fs::path> scenePictures(const std::vector<fs::path>& roots, const std::string& scene,
                                    glm::ivec2 screen, float artScale) {
    std::vector<fs::path> out;
    if (scene.empty() || !Resources::safeRelative(scene)) return out;
    for (const fs::path& root : roots) {
        std::ifstream in(root / "scenes" / (scene + ".json"));
        if (!in) continue;
        // A file that does not read names nothing here; the scene loader reports it.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        // The first scene file that opens decides, even when its text does not parse; later roots
        // are not tried.
        if (!j.is_discarded()) collect(j, roots, out);
        break;
    }
    // A full-screen picture is loaded from its copy for this screen (screen_copies.h).
    for (fs::path& file : out)
        if (std::optional<glm::ivec2> size = screen_copies::pngSize(file))
            file = screen_copies::forScreen(file, *size, artScale, screen);
    return out;
}

// The previous worker must be joined first: assigning to a std::thread that is still joinable ends
// the program.
void start(std::vector<fs::path> files) {
    finish();
    if (files.empty()) return;
    // SDL_image sets up its PNG decoder on first use; done here, before two threads could.
    IMG_Init(IMG_INIT_PNG);
    Prefetch& p = prefetch();
    {
        std::lock_guard lock(p.mutex);
        p.order = std::move(files);
        // Makes a Queued entry per path. This has to precede the thread, which stops as soon as
        // its index passes the end of the list.
        for (const fs::path& f : p.order) p.pictures[f];
    }
    try {
        p.worker = std::thread(work);
    } catch (const std::system_error&) {
        // No thread to be had: the loader decodes every picture itself, as without a prefetch.
        std::lock_guard lock(p.mutex);
        p.order.clear();
        p.pictures.clear();
    }
}

bool take(const fs::path& file, glm::ivec2& size, std::vector<std::uint8_t>& rgba) {
    Prefetch& p = prefetch();
    std::unique_lock lock(p.mutex);
    auto it = p.pictures.find(file);
    if (it == p.pictures.end()) return false;
    Picture& pic = it->second;
    if (pic.state == Picture::State::Queued) {
        pic.state = Picture::State::Taken;  // the caller decodes it now, sooner than the worker
        return false;
    }
    // Waiting releases the mutex, which the worker needs to store its result. The reference stays
    // valid because map entries do not move.
    p.changed.wait(lock, [&] { return pic.state != Picture::State::Decoding; });
    if (pic.state != Picture::State::Done) return false;
    size = pic.size;
    // The pixels are moved out, so a second `take` of the same file returns false.
    rgba = std::move(pic.rgba);
    pic.state = Picture::State::Taken;
    return true;
}

void finish() {
    Prefetch& p = prefetch();
    // Joined before locking: the worker takes the mutex itself, and holding it here would block
    // both for good. Pictures still Queued are decoded before the join returns.
    if (p.worker.joinable()) p.worker.join();
    std::lock_guard lock(p.mutex);
    p.order.clear();
    p.pictures.clear();
}

}  // namespace engine::picture_prefetch
