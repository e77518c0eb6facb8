/*
 * Writes a jar level as text: rows of jars at the top, loose sweets scattered below, and for each
 * kind exactly as many sweets as its jar needs. The seed decides the kinds, the vessel, which jars
 * are bare and where the sweets lie, so the order of the random draws is part of the result. If
 * the jars or the sweets find no room, the layout gives an empty string and puts the reason in
 * `why`.
 */
#include "game/mechanics/ContainerFilling/ContainerGenerator.h"

#include <algorithm>

#include "game/mechanics/ItemArt.h"

namespace game {

namespace {

struct Vessel {
    const char* sprite;
    glm::ivec2 size;
    int boundary;  // how near its middle a sweet must be let go
};
constexpr Vessel kJar{"jars/jar", {250, 300}, 110};
constexpr Vessel kGlass{"jars/glass", {230, 300}, 105};

// A label: the sweet's picture fitted into 82 x 61, on the jar's lid.
glm::ivec2 labelSize(glm::ivec2 size) {
    // Fits the width first, then the height if that is too tall: 100 x 80 gives 82 x 65, which
    // exceeds 61 and becomes 76 x 61. Whole-number division rounds down.
    int w = 82, h = size.y * 82 / size.x;
    if (h > 61) h = 61, w = size.x * 61 / size.y;
    return {w, h};
}

}  // namespace

// The level laid out at `ask.growth`.
static std::string layOutContainerLevel(const LevelAsk& ask, std::string& why) {
    SeedRandom rng(ask.seed);
    const int d = ask.difficulty;
    const bool upright = ask.shape == LevelShape::Portrait;
    std::vector<const ArtPiece*> sweets = piecesOf(ArtFamily::Sweets);
    rng.shuffle(sweets);
    // Difficulty 1 gives 2 jars, 4 gives 3 and 7 gives 4, never more than there are kinds of
    // sweet.
    int jars = std::clamp(2 + (d - 1) / 3, 2, int(sweets.size()));
    int perJar = d >= 5 ? 4 : 3;
    // No bare jar below difficulty 4, one from 4 to 7, and from 8 on all of them.
    int bare = d >= 8 ? jars : d >= 4 ? 1 : 0;
    const Vessel& vessel = rng.chance(50) ? kJar : kGlass;
    const glm::ivec2 vesselSize = ask.grown(vessel.size);
    // The list is already shuffled, so keeping its front picks the kinds at random.
    sweets.resize(std::size_t(jars));

    Box area = playArea(ask.shape);
    int perRow = upright ? 2 : 4;
    // Rounded up: 5 jars at 4 per row need 2 rows.
    int jarRows = (jars + perRow - 1) / perRow;
    const int jarGap = jars >= 4 ? 80 : upright ? 120 : 150;
    // The gap below the last row is taken off again: two rows of 300 with a gap of 80 are 680
    // high.
    int rowsHeight = jarRows * (vesselSize.y + jarGap) - jarGap;
    // The jars' lids (and their labels) stay clear of the top bar.
    Box band{{area.centre.x, area.high().y - 60 - rowsHeight / 2}, {area.size.x, rowsHeight}};
    auto spots = rows(band, vesselSize, jars, perRow, jarGap);
    if (!spots) {
        why = "the jars do not fit";
        return {};
    }
    // Which jars are bare: the sweets they will take are the ones left unlabelled.
    std::vector<bool> isBare(std::size_t(jars), false);
    // Marking the first ones and then shuffling keeps the number of bare jars exact while their
    // places vary.
    for (int k = 0; k < bare; ++k) isBare[std::size_t(k)] = true;
    rng.shuffle(isBare);

    LevelJson shelf = LevelJson::array(), labels = LevelJson::array();
    for (int j = 0; j < jars; ++j) {
        const ArtPiece& kind = *sweets[std::size_t(j)];
        glm::ivec2 at = (*spots)[std::size_t(j)];
        // "Empty" has to equal `kEmptyName`, by which ContainerDrop knows a jar that takes any
        // kind.
        shelf.push_back(levelNode(
            isBare[std::size_t(j)] ? "Empty" : std::string(kind.name), {at, vesselSize},
            LevelJson::array({imageOf(vessel.sprite),
                              component("ContainerDrop", {{"boundary", ask.grown(vessel.boundary)},
                                                          {"ChildCount", perJar}})}),
            LevelJson::array(), 0, true));
        // A bare jar gets no label here; ContainerDrop makes one when the first item goes in.
        if (!isBare[std::size_t(j)])
            labels.push_back(
                levelNode(std::string(kind.name) + " label",
                          {at + glm::ivec2(0, ask.grown(132)), ask.grown(labelSize(kind.size))},
                          LevelJson::array({imageOf(std::string(kind.sprite), false)})));
    }

    std::vector<const ArtPiece*> loose;
    // As many of each kind as the jar's `ChildCount`, bare jars included, so every jar can be
    // filled and no sweet is left over.
    for (const ArtPiece* s : sweets)
        for (int k = 0; k < perJar; ++k) loose.push_back(s);
    rng.shuffle(loose);
    std::vector<glm::ivec2> sizes;
    for (const ArtPiece* s : loose) sizes.push_back(tiltedSize(ask.grown(s->size), 20) + 8);
    // Room for a tilt of up to 20 degrees plus 8 units. The sweets are written below with a tilt
    // from -20 to 20, so a wider tilt needs a larger value here too.
    Box reach = grown(area, 60, levelBounds(ask.shape));
    int top = band.low().y - 40;
    // Spans from the bottom of `reach` to 40 units under the lowest jars: with edges at -500 and
    // 100 the centre is -200 and the height 600.
    Box below{{reach.centre.x, (reach.low().y + top) / 2}, {reach.size.x, top - reach.low().y}};
    auto starts = looseSpots(rng, ask.shape, below, sizes);
    if (!starts) {
        why = std::to_string(loose.size()) + " sweets do not fit below the jars";
        return {};
    }

    // The labels become siblings of the shelf inside "Jars", the same node under which
    // ContainerDrop puts a label it makes itself.
    LevelJson jarsGroup = LevelJson::array({groupNode("Shelf", std::move(shelf))});
    for (auto& l : labels) jarsGroup.push_back(std::move(l));
    LevelJson children = LevelJson::array({groupNode("Jars", std::move(jarsGroup))});
    for (std::size_t i = 0; i < loose.size(); ++i)
        children.push_back(
            levelNode(std::string(loose[i]->name), {(*starts)[i], ask.grown(loose[i]->size)},
                      LevelJson::array({imageOf(std::string(loose[i]->sprite)),
                                        component("CanvasGroup"), component("ItemDrag")}),
                      LevelJson::array(), rng.between(-20, 20)));
    return writeLevel(levelRoot("Jars " + std::to_string(ask.seed), ask.shape, "Placing",
                                {{"isReference", false}}, std::move(children)));
}

// The layout is handed over as a function, to be run with the growth that `layOutLargest` sets.
std::string generateContainerLevel(const LevelAsk& ask, std::string& why) {
    return layOutLargest(ask, why, layOutContainerLevel);
}

}  // namespace game
