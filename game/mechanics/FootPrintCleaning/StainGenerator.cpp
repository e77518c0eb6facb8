/*
 * Builds a stain level as JSON from a seed, a difficulty and a screen shape. layOutStainLevel
 * picks a surface, finds room for the stains on it, then writes surface, stains and cloth;
 * generateStainLevel passes it to layOutLargest as the layout to try. Random draws come from one
 * generator in a fixed order, so adding or moving a draw changes the levels that existing seeds
 * give.
 */
#include "game/mechanics/FootPrintCleaning/StainGenerator.h"

#include <algorithm>

namespace game {

namespace {

struct StainArt {
    const char* sprite;
    glm::ivec2 size;
};
// What a level is built on: its picture and size, the name of its stain group, and the stain
// pictures that may lie on it.
struct Surface {
    const char* name;
    const char* sprite;
    glm::ivec2 size;
    const char* group;
    std::vector<StainArt> stains;
};

const std::vector<Surface>& surfaces() {
    static const std::vector<Surface> list = {
        {"Floor", "cleaning/floor", {1100, 680}, "Mud", {{"cleaning/footprint", {120, 200}}}},
        {"Worktop",
         "counter/worktop",
         {1150, 640},
         "Spills",
         {{"counter/coffee_ring", {160, 160}}, {"counter/sauce", {170, 130}}}},
        {"Window",
         "window/window",
         {1000, 680},
         "Smudges",
         {{"window/smudge", {150, 130}}, {"window/splash", {140, 140}}}},
    };
    return list;
}

}  // namespace

// The level laid out at `ask.growth`.
static std::string layOutStainLevel(const LevelAsk& ask, std::string& why) {
    SeedRandom rng(ask.seed);
    const int d = ask.difficulty;
    const bool upright = ask.shape == LevelShape::Portrait;
    const Surface& surface = rng.pick(surfaces());
    // Integer division adds a stain at every second step: difficulty 1 gives 2, 3 gives 3, 5 gives
    // 4, and from 9 on it stays at 6.
    int count = std::clamp(1 + (d + 1) / 2, 2, 6);

    // The surface to one side, the cloth beside it (below it, upright).
    Box area = playArea(ask.shape);
    // Upright, the surface is drawn taller to fill the screen (never turned).
    glm::ivec2 box = upright ? glm::ivec2(1000, 1200) : surface.size;
    // The surface reaches a little past the play area: 60 over its top when upright, 80 over its
    // left side otherwise.
    glm::ivec2 centre = upright ? glm::ivec2(0, area.high().y - box.y / 2 + 60)
                                : glm::ivec2(area.low().x + box.x / 2 - 80, 10);
    // Stains are kept to a box 60 smaller on each side, so a floor of 1100 by 680 offers 980 by
    // 560.
    Box on{centre, box - 120};
    std::vector<glm::ivec2> sizes;
    std::vector<const StainArt*> art;
    for (int i = 0; i < count; ++i) {
        art.push_back(&rng.pick(surface.stains));
        // Turned any way, a stain covers a square as wide as its longest side.
        glm::ivec2 size = ask.grown(art.back()->size);
        // Stains are turned at random later, so room is reserved for a square: a footprint of 120
        // by 200, not grown, asks for 220 by 220.
        int longest = std::max(size.x, size.y);
        sizes.emplace_back(longest + 20, longest + 20);
    }
    // Spots, sizes and art share one index, so the three must stay in step.
    auto spots = looseSpots(rng, ask.shape, on, sizes, 30);
    if (!spots) {
        why = std::to_string(count) + " stains do not fit on the " + surface.name;
        return {};
    }
    LevelJson stains = LevelJson::array();
    for (int i = 0; i < count; ++i) {
        // Four or five passes a stain: a pass takes a tenth of its opacity.
        double alpha = rng.chance(50) ? 0.4 : 0.5;
        // The turn is a multiple of 30 degrees, from 0 to 330.
        stains.push_back(levelNode(surface.group + std::string(" ") + std::to_string(i + 1),
                                   {(*spots)[std::size_t(i)], ask.grown(art[std::size_t(i)]->size)},
                                   LevelJson::array({imageOf(art[std::size_t(i)]->sprite, true, {}),
                                                     component("CleaningStains")}),
                                   LevelJson::array(), rng.between(0, 11) * 30, true));
        // Index 0 is the Image, because it comes first in the component array above; swapping the
        // two would put the colour on the wrong component.
        stains.back()["components"][0]["color"] = {1, 1, 1, alpha};
    }
    glm::ivec2 clothAt = upright ? glm::ivec2(rng.between(-300, 300), area.low().y + 120)
                                 : glm::ivec2(area.high().x - 60, rng.between(-300, 200));
    // Order is drawing order: the surface lies at the back, the stains on it, and the cloth on
    // top.
    LevelJson children = LevelJson::array(
        {levelNode(surface.name, {centre, box}, LevelJson::array({imageOf(surface.sprite, false)})),
         groupNode(surface.group, std::move(stains)),
         levelNode("Cloth", {clothAt, ask.grown(glm::ivec2(190, 150))},
                   LevelJson::array({imageOf("cleaning/cloth"), component("ClothDrag")}),
                   LevelJson::array(), rng.between(-12, 12))});
    return writeLevel(levelRoot(std::string(surface.name) + " " + std::to_string(ask.seed),
                                ask.shape, "Placing", {{"isReference", false}},
                                LevelJson::array({groupNode("Items", std::move(children))})));
}

std::string generateStainLevel(const LevelAsk& ask, std::string& why) {
    return layOutLargest(ask, why, layOutStainLevel);
}

}  // namespace game
