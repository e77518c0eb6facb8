/*
 * Builds one level as text: a scenery is picked from a fixed table, a strip of the backdrop is set
 * aside for the spinner, the pieces are scattered over the rest, and the nodes are written out.
 * All random choices come from one generator seeded by the request, so adding, removing or
 * reordering a draw changes the level an existing seed gives. When the pieces find no room, the
 * layout returns an empty string with the reason in `why`.
 */
#include "game/mechanics/ClickRotation/ClickRotateGenerator.h"

#include <algorithm>

namespace game {

namespace {

// A picture that turns, used for the clickable pieces and for the spinner alike. The size is the
// one before `ask.grown` is applied.
struct Turnable {
    const char* name;
    const char* sprite;
    glm::ivec2 size;
};
struct Scenery {
    const char* name;
    const char* sprite;
    glm::ivec2 size;
    // Name of the node that holds the pieces.
    const char* group;
    std::vector<Turnable> pieces;
    Turnable spinner;      // turns by itself, counts nothing
    bool onStick = false;  // the spinner stands on a stick in a vase
};

// Built on the first call and kept for the rest of the program, so pointers to its entries stay
// valid.
const std::vector<Scenery>& sceneries() {
    static const std::vector<Scenery> list = {
        {"Crooked pictures",
         "gallery/wall",
         {1200, 700},
         "Frames",
         {{"house", "gallery/frame_house", {220, 260}},
          {"tree", "gallery/frame_tree", {240, 200}},
          {"boat", "gallery/frame_boat", {200, 240}}},
         {"Pinwheel", "gallery/pinwheel", {160, 160}},
         true},
        {"Fish tank",
         "aquarium/tank",
         {1100, 680},
         "Fish",
         {{"orange fish", "aquarium/fish_orange", {220, 150}},
          {"pink fish", "aquarium/fish_pink", {220, 150}},
          {"yellow fish", "aquarium/fish_yellow", {220, 150}},
          {"green fish", "aquarium/fish_green", {220, 150}}},
         {"Starfish", "aquarium/starfish", {140, 140}}},
        {"Balloons",
         "balloons/sky",
         {1200, 700},
         "Balloons",
         {{"red balloon", "balloons/balloon_red", {160, 230}},
          {"blue balloon", "balloons/balloon_blue", {160, 230}},
          {"purple balloon", "balloons/balloon_purple", {160, 230}},
          {"orange balloon", "balloons/balloon_orange", {160, 230}}},
         {"Sun", "balloons/sun", {180, 180}}},
    };
    return list;
}

}  // namespace

// The level laid out at `ask.growth`.
static std::string layOutClickRotateLevel(const LevelAsk& ask, std::string& why) {
    SeedRandom rng(ask.seed);
    const int d = ask.difficulty;
    const bool upright = ask.shape == LevelShape::Portrait;
    const Scenery& scene = rng.pick(sceneries());
    // Difficulty 1 gives 2, raised to 3; difficulty 6 gives 4; difficulty 9 gives 5, which the
    // three pictures cap at 4. The cap is one above the number of different pieces, so at most one
    // of them appears twice.
    int count = std::clamp(2 + d / 3, 3, int(scene.pieces.size()) + 1);
    int mostClicks = d >= 4 ? 3 : 2;

    // Upright, the backdrop is drawn taller to fill the screen (never turned: the pieces stand
    // upright on the screen as on the backdrop). The pieces lie in its frame, from its centre.
    glm::ivec2 box = upright ? glm::ivec2(1000, 1300) : scene.size;
    glm::ivec2 centre(0, 0);
    // Leaves a margin of 50 units on each side: a 1200 x 700 backdrop has 1100 x 600 to use.
    Box inner{centre, box - 100};
    // The spinner keeps a strip at one end (the bottom, upright); the pieces share the rest.
    glm::ivec2 spinSize = ask.grown(scene.spinner.size);
    // The room on a stick covers head, stick and vase together. Before growth it is 400 high: the
    // 160 head fills the top, and the vase, centred 240 below the head's middle, ends exactly at
    // the bottom edge.
    glm::ivec2 spinRoom = scene.onStick ? glm::ivec2(spinSize.x, ask.grown(400)) : spinSize;
    // Read only in the landscape branch, but drawn for both shapes.
    const bool atStart = rng.chance(50);
    Box spinStrip, rest;
    if (upright) {
        // The strip lies on the bottom edge and `rest` takes exactly the height left above it, so
        // the two touch without overlapping.
        int h = spinRoom.y + 20;
        spinStrip = {{inner.centre.x, inner.low().y + h / 2}, {inner.size.x, h}};
        rest = {{inner.centre.x, inner.high().y - (inner.size.y - h) / 2},
                {inner.size.x, inner.size.y - h}};
    } else {
        // For the ungrown fish tank the inner width is 1000 and the strip is 140 + 40 = 180,
        // leaving 820. With the strip at the start it spans -500 to -320, and the pieces get -320
        // to 500.
        int w = spinRoom.x + 40;
        int x = atStart ? inner.low().x + w / 2 : inner.high().x - w / 2;
        spinStrip = {{x, inner.centre.y}, {w, inner.size.y}};
        rest = {{atStart ? inner.high().x - (inner.size.x - w) / 2
                         : inner.low().x + (inner.size.x - w) / 2,
                 inner.centre.y},
                {inner.size.x - w, inner.size.y}};
    }
    // A piece turned any way covers a square as wide as its longest side.
    std::vector<const Turnable*> pieces;
    std::vector<glm::ivec2> sizes;
    for (int i = 0; i < count; ++i) {
        // The index wraps round, so a count one above the table's length uses the first piece
        // again.
        pieces.push_back(&scene.pieces[std::size_t(i) % scene.pieces.size()]);
        glm::ivec2 size = ask.grown(pieces.back()->size);
        sizes.emplace_back(std::max(size.x, size.y), std::max(size.x, size.y));
    }
    auto spots = looseSpots(rng, ask.shape, rest, sizes, 20);
    if (!spots) {
        why = std::to_string(count) + " pieces do not fit in the " + scene.name;
        return {};
    }
    // The spinner somewhere along its strip; on a stick its head sits at the top of its room.
    glm::ivec2 spinRoomAt =
        upright ? glm::ivec2(rng.between(spinStrip.low().x + spinRoom.x / 2,
                                         spinStrip.high().x - spinRoom.x / 2),
                             spinStrip.centre.y)
                : glm::ivec2(spinStrip.centre.x, rng.between(spinStrip.low().y + spinRoom.y / 2,
                                                             spinStrip.high().y - spinRoom.y / 2));
    // Added after the pieces' spots, so index i still belongs to piece i and `back()` is the
    // spinner's.
    spots->push_back(spinRoomAt);
    LevelJson group = LevelJson::array();
    std::vector<int> named(scene.pieces.size(), 0);
    for (int i = 0; i < count; ++i) {
        const Turnable& t = *pieces[std::size_t(i)];
        // Counts the uses of each table entry, so a second house is named "house 2".
        int repeat = ++named[std::size_t(i) % scene.pieces.size()];
        // At least one click, so no piece starts upright. The start angle is set back by that many
        // steps: 2 clicks give 360 - 60 = 300, and two turns of 30 bring it to 360.
        int clicks = rng.between(1, mostClicks);
        group.push_back(levelNode(
            repeat > 1 ? std::string(t.name) + " " + std::to_string(repeat) : std::string(t.name),
            {(*spots)[std::size_t(i)], ask.grown(t.size)},
            LevelJson::array({imageOf(t.sprite), component("ClickRotate")}), LevelJson::array(),
            360 - 30 * clicks, true));
    }
    // Moves from the middle of the room to the middle of the head: with a 400 room and a 160 head,
    // 120 up. Without a stick the room is the spinner itself and nothing is added.
    glm::ivec2 spinAt =
        spots->back() + glm::ivec2(0, scene.onStick ? (spinRoom.y - spinSize.y) / 2 : 0);
    LevelJson spinner = levelNode(
        scene.spinner.name, {spinAt, spinSize},
        LevelJson::array({imageOf(scene.spinner.sprite, false), component("RotateSelf")}));
    // The piece group is the backdrop's first child, where the pieces look for one another.
    LevelJson backdrop =
        levelNode("Items", {centre, box}, LevelJson::array({imageOf(scene.sprite, false)}),
                  LevelJson::array({groupNode(scene.group, std::move(group))}));
    if (scene.onStick) {
        // The stick is 300 long and centred 150 below the head's middle, so its upper end meets
        // that middle. It and the vase are no click targets.
        backdrop["children"].push_back(levelNode(
            "Stick", {spinAt + ask.grown(glm::ivec2(0, -150)), ask.grown(glm::ivec2(24, 300))},
            LevelJson::array({imageOf("gallery/stick", false)})));
        backdrop["children"].push_back(levelNode(
            "Vase", {spinAt + ask.grown(glm::ivec2(0, -240)), ask.grown(glm::ivec2(140, 160))},
            LevelJson::array({imageOf("gallery/vase", false)})));
    }
    // Appended behind the others, so the piece group keeps index 0, where the checker looks for
    // it.
    backdrop["children"].push_back(std::move(spinner));
    return writeLevel(levelRoot(std::string(scene.name) + " " + std::to_string(ask.seed), ask.shape,
                                "Placing", {{"isReference", false}},
                                LevelJson::array({std::move(backdrop)})));
}

// Passes the layout function on as a callback; `layOutLargest` supplies the growth at which it is
// run.
std::string generateClickRotateLevel(const LevelAsk& ask, std::string& why) {
    return layOutLargest(ask, why, layOutClickRotateLevel);
}

}  // namespace game
