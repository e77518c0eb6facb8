/*
 * Builds the JSON text of a side-zone level. layOutSideLevel picks the things, places the two
 * zones and the table, asks looseSpots for a place for each thing and writes the tree out;
 * generateSideLevel hands it to layOutLargest as the layout to try. The picks, places and tilts
 * come from one generator seeded with ask.seed, so changing the order of the draws changes the
 * level a seed gives.
 */
#include "game/mechanics/TriggerPlacing/SideGenerator.h"

#include <algorithm>

#include "game/mechanics/ItemArt.h"

namespace game {

// The level laid out at `ask.growth`.
static std::string layOutSideLevel(const LevelAsk& ask, std::string& why) {
    SeedRandom rng(ask.seed);
    const int d = ask.difficulty;
    const bool upright = ask.shape == LevelShape::Portrait;
    // Upright, the table stands on end and holds fewer things.
    int count = std::clamp(2 + d / 2, 3, upright ? 4 : 6);
    std::vector<const ArtPiece*> pool;
    for (const ArtPiece& p : itemArt())
        if (p.family != ArtFamily::Sweets) pool.push_back(&p);
    rng.shuffle(pool);
    // Difficulty 5 gives 2 + 5 / 2 = 4 things, and difficulty 0 is raised to 3. The pool must hold
    // at least that many pieces, since resize would pad it with null pointers that the loops below
    // follow.
    pool.resize(std::size_t(count));

    // The table (turned upright) and the zones either side of it, longer as the things grow.
    const glm::ivec2 tableSize(ask.grown(900), 620);
    const int tableTurn = upright ? 90 : 0;
    // The node keeps its unturned size and is rotated, so the placing below needs the swapped box:
    // 900 by 620 covers 620 by 900 on end.
    const glm::ivec2 tableBox = upright ? glm::ivec2(tableSize.y, tableSize.x) : tableSize;
    const int zoneX = upright ? 440 : 640;
    const int y = upright ? -40 : -20;
    LevelJson children = LevelJson::array();
    for (const char* side : {"Left", "Right"}) {
        bool left = side[0] == 'L';
        children.push_back(levelNode(
            side, {{left ? -zoneX : zoneX, y}, {260, ask.grown(560)}},
            LevelJson::array(
                {imageOf(left ? "sides/zone_left" : "sides/zone_right", false),
                 component("BoxCollider2D", {{"autoSize", true}, {"isTrigger", true}})})));
    }
    children.push_back(levelNode("Table top", {{0, y}, tableSize},
                                 LevelJson::array({imageOf("sides/table", false)}),
                                 LevelJson::array(), tableTurn));

    // Things lie wholly on the table, clear of its edge.
    Box top{{0, y}, tableBox - (upright ? 90 : 60)};
    // The 14 degrees here must match the tilt drawn for each thing below, or a tilted thing could
    // outgrow its reserved box.
    std::vector<glm::ivec2> sizes;
    for (const ArtPiece* p : pool) sizes.push_back(tiltedSize(ask.grown(p->size), 14) + 8);
    auto spots = looseSpots(rng, ask.shape, top, sizes, d >= 7 ? 8 : 20);
    if (!spots) {
        why = std::to_string(count) + " things do not fit on the table";
        return {};
    }
    LevelJson mess = LevelJson::array();
    // pool, sizes and spots share one index, so none may be reordered alone.
    for (std::size_t i = 0; i < pool.size(); ++i)
        mess.push_back(levelNode(
            std::string(pool[i]->name), {(*spots)[i], ask.grown(pool[i]->size)},
            LevelJson::array({imageOf(std::string(pool[i]->sprite)), component("CanvasGroup"),
                              component("BoxCollider2D", {{"autoSize", true}}),
                              component("Testingtrigger")}),
            LevelJson::array(), rng.between(-14, 14), true));
    children.push_back(groupNode("Mess", std::move(mess)));
    return writeLevel(levelRoot("Clear the table " + std::to_string(ask.seed), ask.shape, "Placing",
                                {{"isReference", false}},
                                LevelJson::array({groupNode("Items", std::move(children))})));
}

std::string generateSideLevel(const LevelAsk& ask, std::string& why) {
    return layOutLargest(ask, why, layOutSideLevel);
}

}  // namespace game
