// What every level generator shares: the ask (a seed, a difficulty, a window shape), a seeded
// random source that gives the same numbers on every build and platform, the area a shape's
// items may start in, spots packed without overlap, and the level file written exactly as the
// authored levels are written (one node a line, names first), so that every tool of the project
// reads a generated level as it reads an authored one.
//
// A generator lives in its mechanic's folder and is reached through `Mechanic::generate`. It
// builds the level with the helpers below and returns its text; the same ask always gives the
// same bytes (integers only: positions, sizes and angles are whole canvas units and degrees;
// one draw of the random source a statement, since compilers order a call's arguments as they
// like).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// The window a level is laid out for: landscape 16:9 or a phone held upright, 9:16.
enum class LevelShape { Landscape, Portrait };

std::optional<LevelShape> shapeNamed(std::string_view name);  // "landscape", "portrait"

inline constexpr int kMinDifficulty = 1;
inline constexpr int kMaxDifficulty = 10;

// What a generator is asked for.
struct LevelAsk {
    std::uint64_t seed = 0;
    int difficulty = kMinDifficulty;  // kMinDifficulty .. kMaxDifficulty
    LevelShape shape = LevelShape::Landscape;
    // How large things are laid out, in percent: 100 landscape; upright, the largest of
    // `kUprightGrowths` the level fits at (see `layOutLargest`).
    int growth = 100;
    int grown(int length) const { return length * growth / 100; }
    glm::ivec2 grown(glm::ivec2 size) const { return size * growth / 100; }
};

// Upright, the play area is narrower than a landscape one but far taller: boards, places and
// loose items are laid out larger, the largest of these that fits, so that a level fills the
// tall screen and its items are easy to take on a phone.
inline constexpr int kUprightGrowths[] = {130, 115, 100};

// A generator's layout at `ask.growth`: the level's text, or empty with `why`.
using LayOut = std::string (*)(const LevelAsk& ask, std::string& why);
// `layOut` at growth 100 for landscape; upright, at each of `kUprightGrowths` in turn until one
// fits (each from the seed afresh, so a seed gives the same bytes every time).
std::string layOutLargest(const LevelAsk& ask, std::string& why, LayOut layOut);

// SplitMix64: a few integer operations, the same sequence everywhere (the standard library's
// distributions differ between libraries, so none is used).
class SeedRandom {
  public:
    explicit SeedRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int below(int n);                // 0 .. n-1 (0 when n <= 0)
    int between(int low, int high);  // low .. high, both included
    bool chance(int percent);
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            using std::swap;  // std::vector<bool>'s proxies swap through their own overload
            swap(v[i - 1], v[std::size_t(below(int(i)))]);
        }
    }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[std::size_t(below(int(v.size())))];
    }

  private:
    std::uint64_t state_;
};

// A rectangle in canvas units from the level's centre: its centre and size.
struct Box {
    glm::ivec2 centre{0, 0};
    glm::ivec2 size{0, 0};
    glm::ivec2 low() const { return centre - size / 2; }
    glm::ivec2 high() const { return centre + size / 2; }
    bool overlaps(const Box& other, int gap = 0) const;
};

// The level root's size for a shape (the reference canvas, turned for portrait).
glm::ivec2 levelSize(LevelShape shape);
// Where every item, place, bin and zone of a generated level lies: the shape's free area (clear
// of the top bar's buttons and the banner), as `held::kFreeAreaLow/High` gives for landscape.
Box playArea(LevelShape shape);
// Centres for boxes of `sizes` packed in rows inside `area` in a random order, with at least
// `gap` between them and the room left over shared out at random, so that many boxes fit
// where random spots would not; nullopt when they do not fit. `spread`: the room left over
// between the rows is shared out evenly, so that the rows fill the area's height.
std::optional<std::vector<glm::ivec2>> pack(SeedRandom& rng, const Box& area,
                                            const std::vector<glm::ivec2>& sizes, int gap = 24,
                                            bool spread = false);
// Where loose items start: packed inside `region` (whole items), each centre then kept where a
// held item's centre may be (the shape's play area), none overlapping; a few arrangements are
// tried. Upright, the rows are spread over the region's height. Nullopt when none holds.
std::optional<std::vector<glm::ivec2>> looseSpots(SeedRandom& rng, LevelShape shape,
                                                  const Box& region,
                                                  const std::vector<glm::ivec2>& sizes,
                                                  int gap = 20);
// The box a picture of `size` needs turned up to `degrees` (0..45) either way, so that no two
// such pictures overlap as the level checker sees them (the middle 80 % of each: the margins
// are see-through): whole numbers only, so every build agrees.
glm::ivec2 tiltedSize(glm::ivec2 size, int degrees);
// `area` grown by `by` on every side, kept inside `bounds`.
Box grown(const Box& area, int by, const Box& bounds);
// The whole level's rectangle less a margin: where any part of a generated level may lie.
Box levelBounds(LevelShape shape, int margin = 20);
// Centres of `count` equal cells of size `cell` laid out in rows inside `area`, centred, at
// most `perRow` a row (fewer rows first); nullopt when they do not fit.
std::optional<std::vector<glm::ivec2>> rows(const Box& area, glm::ivec2 cell, int count, int perRow,
                                            int gap = 40);

// Level files are JSON with keys in the order written.
using LevelJson = nlohmann::ordered_json;

// A node of a level file: {"name", "active"?, "rect", "rotation"?, "scale"?, "components"?,
// "children"?}. Rotation 0 and scale 1 are left out; `popIn` starts it at scale 0.
LevelJson levelNode(std::string name, const Box& rect, LevelJson components = LevelJson::array(),
                    LevelJson children = LevelJson::array(), int rotation = 0, bool popIn = false);
// A group node: a name and children only.
LevelJson groupNode(std::string name, LevelJson children);
// An Image component; `raycast` false for pictures that only show.
LevelJson imageOf(std::string sprite, bool raycast = true, std::string colour = {});
// A component of `type` with settings.
LevelJson component(std::string type, LevelJson settings = LevelJson::object());
// The level's root: its name, a ModelInfo (leveltype "Placing" or "Sequence", extra settings)
// and its children, at the position levels slide in from.
LevelJson levelRoot(std::string name, LevelShape shape, std::string levelType,
                    LevelJson modelInfoSettings, LevelJson children);

// The text of a level file: the root line, then each node on a line of its own indented by its
// depth, as the authored levels are written.
std::string writeLevel(const LevelJson& root);

}  // namespace game
