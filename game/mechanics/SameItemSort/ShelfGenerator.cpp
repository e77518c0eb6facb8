#include "game/mechanics/SameItemSort/ShelfGenerator.h"

#include <algorithm>

#include "game/mechanics/ItemArt.h"

namespace game {

namespace {

constexpr int kCubbies = 3;
constexpr glm::ivec2 kShelfSize{560, 200};
constexpr int kCubbyX[kCubbies] = {-180, 0, 180};
constexpr int kCubbyY = 8;

LevelJson sweetNode(const LevelAsk& ask, const ArtPiece& sweet, glm::ivec2 at, bool onShelf,
                    int tilt) {
    return levelNode(
        std::string(sweet.name), {at, ask.grown(sweet.size)},
        LevelJson::array({imageOf(std::string(sweet.sprite)), component("CanvasGroup"),
                          component("SameItemSort.ItemDrag", {{"itemPlaced", onShelf}})}),
        LevelJson::array(), tilt);
}

}  // namespace

// The level laid out at `ask.growth`.
static std::string layOutShelfLevel(const LevelAsk& ask, std::string& why) {
    const bool upright = ask.shape == LevelShape::Portrait;
    SeedRandom rng(ask.seed);
    const int d = ask.difficulty;
    std::vector<const ArtPiece*> kinds = piecesOf(ArtFamily::Sweets);
    rng.shuffle(kinds);
    int shelves = std::clamp(2 + (d - 1) / 3, 2, 4);
    int waiting = d >= 6 ? 2 : 1;  // on the counter, with as many cubbies free
    kinds.resize(std::size_t(shelves));

    // Every sweet, then a deal onto the cubbies in which no shelf is already of one kind.
    std::vector<const ArtPiece*> sweets;
    for (const ArtPiece* k : kinds)
        for (int i = 0; i < kCubbies; ++i) sweets.push_back(k);
    // `waiting` sweets on the counter, the rest dealt over the cubbies with as many left free,
    // dealt again until no shelf starts already of one kind.
    std::vector<const ArtPiece*> cubbies, counter;  // cubby c of shelf s at s * 3 + c; null: free
    for (int attempt = 0;; ++attempt) {
        rng.shuffle(sweets);
        counter.assign(sweets.begin(), sweets.begin() + waiting);
        cubbies.assign(sweets.begin() + waiting, sweets.end());
        for (int w = 0; w < waiting; ++w) cubbies.push_back(nullptr);
        rng.shuffle(cubbies);
        bool sorted = false;
        for (int s = 0; s < shelves && !sorted; ++s) {
            const ArtPiece* first = cubbies[std::size_t(s * kCubbies)];
            sorted = first && std::all_of(cubbies.begin() + s * kCubbies,
                                          cubbies.begin() + (s + 1) * kCubbies,
                                          [&](const ArtPiece* p) { return p == first; });
        }
        if (!sorted) break;
        if (attempt == 20) {
            why = "every deal left a shelf sorted";
            return {};
        }
    }

    // Two shelves a row (one upright, the counter narrower); the counter below them.
    std::vector<glm::ivec2> at;
    int counterY = 0;
    glm::ivec2 counterSize(1300, 200);
    if (upright) {
        // Shelves and counter grown, the whole stack centred in the tall play area.
        const int pitch = ask.grown(250);
        counterSize = {860, ask.grown(200)};
        int stack = (shelves - 1) * pitch + ask.grown(kShelfSize.y) / 2 + ask.grown(290) +
                    counterSize.y / 2;
        Box area = playArea(ask.shape);
        if (stack > area.size.y + 40) {
            why = "the shelves do not fit";
            return {};
        }
        int first = std::min(560, area.centre.y + stack / 2 - ask.grown(kShelfSize.y) / 2);
        for (int s = 0; s < shelves; ++s) at.emplace_back(0, first - s * pitch);
        counterY = first - (shelves - 1) * pitch - ask.grown(290);
    } else {
        int rowCount = (shelves + 1) / 2;
        for (int s = 0; s < shelves; ++s) {
            int row = s / 2, inRow = std::min(2, shelves - row * 2);
            int x = inRow == 1 ? 0 : (s % 2 ? 300 : -300);
            int y = rowCount == 1 ? 130 : (row == 0 ? 230 : -10);
            at.emplace_back(x, y);
        }
        counterY = rowCount == 1 ? -230 : -300;
    }

    LevelJson wall = LevelJson::array();
    for (int s = 0; s < shelves; ++s) {
        LevelJson parts = LevelJson::array();
        for (int c = 0; c < kCubbies; ++c)
            parts.push_back(levelNode(
                "slot " + std::to_string(c),
                {ask.grown(glm::ivec2(kCubbyX[c], kCubbyY)), ask.grown(glm::ivec2(160))},
                LevelJson::array(
                    {imageOf("shelves/slot"),
                     component("SameItemSort.ItemDrop",
                               {{"totalPlaces", kCubbies}, {"totalChild_Place", 2 * kCubbies}})})));
        for (int c = 0; c < kCubbies; ++c)
            if (const ArtPiece* sweet = cubbies[std::size_t(s * kCubbies + c)])
                parts.push_back(
                    sweetNode(ask, *sweet, ask.grown(glm::ivec2(kCubbyX[c], kCubbyY)), true, 0));
        wall.push_back(
            levelNode("Shelf " + std::to_string(s + 1), {at[std::size_t(s)], ask.grown(kShelfSize)},
                      LevelJson::array({imageOf("shelves/shelf", false)}), std::move(parts)));
    }
    // The waiting sweets spread along the counter.
    LevelJson waitingSweets = LevelJson::array();
    const int step = ask.grown(100);
    std::vector<int> xs = upright ? std::vector<int>{-3 * step, -step, step, 3 * step}
                                  : std::vector<int>{-460, -150, 150, 460};
    const int jitter = upright ? 20 : 40;
    rng.shuffle(xs);
    for (std::size_t i = 0; i < counter.size(); ++i) {
        // One draw a statement: the order of a call's arguments is the compiler's to choose.
        int x = xs[i] + rng.between(-jitter, jitter);
        int tilt = rng.between(-16, 16);
        waitingSweets.push_back(sweetNode(ask, *counter[i], {x, 0}, false, tilt));
    }
    LevelJson children = LevelJson::array(
        {groupNode("Shelves", LevelJson::array({groupNode("Wall", std::move(wall))})),
         levelNode("Item Container", {{0, counterY}, counterSize},
                   LevelJson::array({imageOf("shelves/tray", false)}), std::move(waitingSweets))});
    return writeLevel(levelRoot("Shelves " + std::to_string(ask.seed), ask.shape, "Placing",
                                {{"isReference", false}}, std::move(children)));
}

std::string generateShelfLevel(const LevelAsk& ask, std::string& why) {
    return layOutLargest(ask, why, layOutShelfLevel);
}

}  // namespace game
