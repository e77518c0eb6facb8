/*
 * Builds the text of a new button level from a seed, a difficulty and a shape. One row of the
 * device table supplies pictures, sizes and grid; the layout turns it into nodes for the device,
 * its buttons and the tool, then names the button group and stage pictures in the root's
 * ButtonCleaning. The draws come from one seeded sequence, so adding, removing or reordering one
 * changes the levels that existing seeds give.
 */
#include "game/mechanics/ButtonCleaning/ButtonGenerator.h"

#include <algorithm>

namespace game {

namespace {

struct Device {
    const char* name;
    const char* sprite;
    glm::ivec2 size;
    const char* group;
    const char* button;  // the buttons' name, numbered from 1
    const char* stages;  // stage pictures: stages + "0" .. "3"
    glm::ivec2 buttonSize;
    int columns;
    glm::ivec2 pitch;
    int firstRowY;  // from the device's centre
    int maxButtons;
    const char* tool;
    const char* toolSprite;
    glm::ivec2 toolSize;
};

// Row order matters: the first row is the one used below difficulty 4, and the draw in
// layOutButtonLevel covers two rows, so a further row needs a wider draw.
const std::vector<Device>& devices() {
    static const std::vector<Device> list = {
        {"Remote",
         "buttons/remote",
         {340, 760},
         "Buttons",
         "button",
         "buttons/round_",
         {120, 120},
         1,
         {0, 180},
         180,
         3,
         "Swab",
         "buttons/swab",
         {90, 300}},
        {"Body",
         "calculator/body",
         {560, 720},
         "Keys",
         "key",
         "calculator/key_",
         {140, 130},
         3,
         {150, 180},
         70,
         6,
         "Sponge",
         "calculator/sponge",
         {200, 130}},
    };
    return list;
}

}  // namespace

// The level laid out at `ask.growth`.
static std::string layOutButtonLevel(const LevelAsk& ask, std::string&) {
    SeedRandom rng(ask.seed);
    const int d = ask.difficulty;
    const bool upright = ask.shape == LevelShape::Portrait;
    const Device& device = devices()[std::size_t(d >= 4 ? rng.below(2) : 0)];
    // Difficulty 3 gives 3 buttons. Difficulty 4 gives 4, but the remote stops at 3; the
    // calculator reaches its 6 keys at difficulty 8.
    int count = std::clamp(2 + d / 2, 2, device.maxButtons);

    Box area = playArea(ask.shape);
    const glm::ivec2 deviceSize = ask.grown(device.size);
    // Upright, the device's top edge sits 40 above the area's upper edge, whatever its grown
    // height.
    glm::ivec2 at = upright ? glm::ivec2(0, area.high().y - deviceSize.y / 2 + 40)
                            : glm::ivec2(-160 + rng.between(-60, 60), 0);
    LevelJson buttons = LevelJson::array();
    // Rounds up: 4 keys in 3 columns make 2 rows.
    int rowsUsed = (count + device.columns - 1) / device.columns;
    for (int i = 0; i < count; ++i) {
        int row = i / device.columns, col = i % device.columns;
        int inRow = std::min(device.columns, count - row * device.columns);
        // Centres each row, a part-filled last one too, in whole numbers: three keys land at -150,
        // 0 and 150, two at -75 and 75.
        int x = (col - (inRow - 1) / 2) * device.pitch.x - (inRow % 2 ? 0 : device.pitch.x / 2);
        int y = device.firstRowY - row * device.pitch.y +
                (device.columns == 1 ? (3 - rowsUsed) * device.pitch.y / 2 : 0);
        // Offsets grow with the sizes, so the buttons keep their places on a larger device.
        buttons.push_back(
            levelNode(std::string(device.button) + " " + std::to_string(i + 1),
                      {at + ask.grown(glm::ivec2(x, y)), ask.grown(device.buttonSize)},
                      LevelJson::array(
                          {imageOf(std::string(device.stages) + "0"), component("ButtonScript")}),
                      LevelJson::array(), 0, true));
    }
    // One draw a statement: the order of a call's arguments is the compiler's to choose.
    glm::ivec2 toolAt;
    if (upright) {
        toolAt = {rng.between(-280, 280), area.low().y + 180};
    } else {
        int x = rng.between(380, 560);
        int y = rng.between(-260, 200);
        toolAt = {x, y};
    }
    // Dirtiest first, because a button's stage number is its picture's place in this list.
    LevelJson stages = LevelJson::array();
    for (int s = 0; s < 4; ++s) stages.push_back(std::string(device.stages) + std::to_string(s));
    LevelJson items = LevelJson::array(
        {levelNode(device.name, {at, deviceSize},
                   LevelJson::array({imageOf(device.sprite, false)})),
         groupNode(device.group, std::move(buttons)),
         levelNode(device.tool, {toolAt, ask.grown(device.toolSize)},
                   LevelJson::array({imageOf(device.toolSprite), component("CanvasGroup"),
                                     component("DragSorting")}),
                   LevelJson::array(), rng.between(-20, 20))});
    LevelJson root =
        levelRoot(std::string(device.name == std::string("Remote") ? "Remote" : "Calculator") +
                      " " + std::to_string(ask.seed),
                  ask.shape, "Placing", {{"isReference", false}},
                  LevelJson::array({groupNode("Items", std::move(items))}));
    // The path must repeat the group names used above, for example Items/Keys for the calculator.
    root["components"].push_back(component(
        "ButtonCleaning",
        {{"buttonParent", "Items/" + std::string(device.group)}, {"changingSprites", stages}}));
    return writeLevel(root);
}

std::string generateButtonLevel(const LevelAsk& ask, std::string& why) {
    return layOutLargest(ask, why, layOutButtonLevel);
}

}  // namespace game
