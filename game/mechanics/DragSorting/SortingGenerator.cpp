#include "game/mechanics/DragSorting/SortingGenerator.h"

#include <algorithm>

#include "game/mechanics/ItemArt.h"

namespace game {

namespace {

constexpr glm::ivec2 kBinSize{340, 320};
constexpr const char* kBinLooks[] = {"basket", "crate", "box"};

// The tag's picture: the kind's sprite fitted into 90 x 90.
glm::ivec2 tagPicture(glm::ivec2 size) {
    int longest = std::max(size.x, size.y);
    return {size.x * 90 / longest, size.y * 90 / longest};
}

}  // namespace

// The level laid out at `ask.growth`.
static std::string layOutSortingLevel(const LevelAsk& ask, std::string& why) {
    SeedRandom rng(ask.seed);
    const int d = ask.difficulty;
    int kinds = std::clamp(2 + (d - 1) / 3, 2, 4);  // 2 bins at 1-3, 3 at 4-6, 4 at 7-10
    int perKind = d >= 6 ? 3 : 2;
    // A table holds about nine items beside the bins.
    if (kinds * perKind > 9) perKind = 2;
    // Upright, three bins take two rows and leave room for two items a bin.
    if (ask.shape == LevelShape::Portrait && kinds >= 3) perKind = 2;

    // Look-alikes from difficulty 5: every kind from one family that has enough of them.
    std::vector<const ArtPiece*> pool;
    if (d >= 5) {
        std::vector<ArtFamily> families;
        for (ArtFamily f : {ArtFamily::Toys, ArtFamily::Clothes, ArtFamily::Desk,
                            ArtFamily::Kitchen, ArtFamily::Garden})
            if (int(piecesOf(f).size()) >= kinds) families.push_back(f);
        pool = piecesOf(rng.pick(families));
    } else {
        for (const ArtPiece& p : itemArt())
            if (p.family != ArtFamily::Sweets) pool.push_back(&p);
    }
    rng.shuffle(pool);
    pool.resize(std::size_t(kinds));
    const std::string look = kBinLooks[rng.below(3)];
    // Upright, two bins a row grow no wider than the area takes; the items grow on.
    const glm::ivec2 binSize = glm::min(ask.grown(kBinSize), kBinSize * 115 / 100);

    Box area = playArea(ask.shape);
    // Bins along the top, side by side (two a row upright), items scattered in what is left.
    int perRow = ask.shape == LevelShape::Portrait ? 2 : 4;
    int binRows = (kinds + perRow - 1) / perRow;
    const int binGap = kinds >= 4 ? 0 : 40;
    int binsHeight = binRows * binSize.y + (binRows - 1) * binGap;
    // Landscape, the bins rise into the band between the top corners' buttons, leaving two rows
    // of room below them.
    int binsTop = ask.shape == LevelShape::Portrait ? area.high().y : area.high().y + 80;
    Box binBand{{area.centre.x, binsTop - binsHeight / 2}, {area.size.x, binsHeight}};
    auto bins = rows(binBand, binSize, kinds, perRow, binGap);
    if (!bins) {
        why = "the bins do not fit";
        return {};
    }
    std::vector<const ArtPiece*> items;
    for (const ArtPiece* p : pool)
        for (int k = 0; k < perKind; ++k) items.push_back(p);
    rng.shuffle(items);
    std::vector<glm::ivec2> sizes;
    for (const ArtPiece* p : items) sizes.push_back(ask.grown(p->size));
    // Below the bins; whole items may reach a little past the area their centres keep to.
    Box reach = grown(area, 90, levelBounds(ask.shape));
    int top = binBand.low().y - 30;
    Box below{{reach.centre.x, (reach.low().y + top) / 2}, {reach.size.x, top - reach.low().y}};
    for (glm::ivec2& s : sizes) s = tiltedSize(s, 16) + 8;  // tilted, they cover more
    auto spots = looseSpots(rng, ask.shape, below, sizes);
    if (!spots) {
        why = std::to_string(items.size()) + " items do not fit below the bins";
        return {};
    }

    LevelJson kindEntries = LevelJson::array(), backs = LevelJson::array(),
              table = LevelJson::array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        kindEntries.push_back({{"name", std::string(items[i]->name)}, {"active", false}});
        LevelJson parts = LevelJson::array({imageOf(std::string(items[i]->sprite)),
                                            component("CanvasGroup"), component("DragSorting")});
        table.push_back(levelNode(std::string(items[i]->name),
                                  {(*spots)[i], ask.grown(items[i]->size)}, std::move(parts),
                                  LevelJson::array(), rng.between(-16, 16), true));
    }
    for (int b = 0; b < kinds; ++b) {
        const ArtPiece& kind = *pool[std::size_t(b)];
        Box bin{(*bins)[std::size_t(b)], binSize};
        backs.push_back(levelNode(std::string(kind.name) + " back", bin,
                                  LevelJson::array({imageOf("bins/" + look + "_back", false)}),
                                  LevelJson::array(), 0, true));
        LevelJson picture = levelNode("picture", {{0, 0}, ask.grown(tagPicture(kind.size))},
                                      LevelJson::array({imageOf(std::string(kind.sprite), false)}));
        LevelJson tag =
            levelNode("tag", {{0, ask.grown(-84)}, ask.grown(glm::ivec2(104))},
                      LevelJson::array({imageOf("bins/tag", false)}), LevelJson::array({picture}));
        table.push_back(
            levelNode(std::string(kind.name), bin,
                      LevelJson::array({imageOf("bins/" + look + "_front"),
                                        component("DropSorting", {{"isTrancsperancy", true}})}),
                      LevelJson::array({tag}), 0, true));
    }
    LevelJson children = LevelJson::array(
        {groupNode("Kinds", LevelJson::array({groupNode("Backs", LevelJson::array()),
                                              groupNode("Table", kindEntries)})),
         groupNode("Items",
                   LevelJson::array({groupNode("Backs", backs), groupNode("Table", table)}))});
    return writeLevel(levelRoot("Sorting " + std::to_string(ask.seed), ask.shape, "Placing",
                                {{"isSecondObj", true}}, std::move(children)));
}

std::string generateSortingLevel(const LevelAsk& ask, std::string& why) {
    return layOutLargest(ask, why, layOutSortingLevel);
}

}  // namespace game
