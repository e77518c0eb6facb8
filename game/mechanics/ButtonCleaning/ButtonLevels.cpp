/*
 * Describes button levels to the tools that check, solve and generate them. The root's
 * ButtonCleaning supplies the pictures and the button group, items() supplies the buttons, and the
 * first DragSorting node found serves as the tool. Solving by moves asks each ButtonScript how
 * many entries it still needs, while arrangeSolved just swaps pictures.
 */
#include "game/mechanics/ButtonCleaning/ButtonLevels.h"
#include "game/mechanics/ButtonCleaning/ButtonGenerator.h"

#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "game/mechanics/ButtonCleaning/ButtonCleaning.h"
#include "game/mechanics/ButtonCleaning/ButtonScript.h"
#include "game/mechanics/DragSorting/DragSorting.h"
#include "game/mechanics/FootPrintCleaning/StainLevels.h"

namespace game {

namespace {

class ButtonLevels : public MarkedMechanic<ButtonScript, ButtonCleaning> {
  public:
    const char* name() const override { return "Buttons"; }
    // Matches play, where each button adds one to the controller's count when it is completed.
    int counted(engine::Node& level) const override { return int(items(level).size()); }
    void check(engine::Node& level, LevelCheck& out) const override;
    void arrangeSolved(engine::Node& level) const override;
    std::vector<SolveMove> moves(engine::Node& level, LevelPlay& play) const override;
    bool generates() const override { return true; }
    std::string generate(const LevelAsk& ask, std::string& why) const override {
        return generateButtonLevel(ask, why);
    }
};

engine::Node* toolOf(engine::Node& level) {
    std::vector<engine::Node*> tools;
    collect<DragSorting>(level, tools);
    return tools.empty() ? nullptr : tools.front();
}

}  // namespace

// A missing ButtonCleaning or buttonParent ends the check early, since the later tests read them;
// other errors are gathered so that one run reports several.
void ButtonLevels::check(engine::Node& level, LevelCheck& out) const {
    auto* stages = level.getComponent<ButtonCleaning>();
    if (!stages) return out.error("the root has no ButtonCleaning (the stage pictures)");
    if (stages->changingSprites.size() < 2)
        out.error("ButtonCleaning has " + std::to_string(stages->changingSprites.size()) +
                  " stage picture(s), a button needs at least two");
    for (std::size_t k = 0; k < stages->changingSprites.size(); ++k)
        if (!stages->changingSprites[k])
            out.error("stage picture " + std::to_string(k) + " is missing");
    engine::Node* parent = stages->buttonParent.get();
    if (!parent) return out.error("ButtonCleaning has no buttonParent");
    if (parent->parent() != level.child(0))
        out.error("buttonParent " + out.where(*parent) +
                  " is not a group of child 0, so the level does not count its buttons");
    for (auto& b : parent->children())
        if (!b->getComponent<ButtonScript>())
            out.error("child " + out.where(*b) + " of buttonParent has no ButtonScript");
    // The reverse of the loop above: that one finds children that are not buttons, this one finds
    // buttons placed outside the group.
    for (engine::Node* b : items(level))
        if (b->parent() != parent)
            out.error("button " + out.where(*b) + " is not a child of buttonParent " +
                      out.where(*parent));
    if (!toolOf(level))
        out.error("the level has no tool: no item carries DragSorting, so nothing cleans");
}

// Changes the pictures alone; index and isCompleted stay as they were, so the buttons look clean
// without being counted.
void ButtonLevels::arrangeSolved(engine::Node& level) const {
    auto* stages = level.getComponent<ButtonCleaning>();
    if (!stages || stages->changingSprites.empty()) return;
    for (engine::Node* b : items(level))
        if (auto* image = b->getComponent<engine::Image>())
            image->sprite = stages->changingSprites.back();
}

std::vector<SolveMove> ButtonLevels::moves(engine::Node& level, LevelPlay&) const {
    std::vector<SolveMove> out;
    engine::Node* tool = toolOf(level);
    if (!tool) return out;
    for (engine::Node* b : items(level)) {
        auto* button = b->getComponent<ButtonScript>();
        // With four pictures, a button at stage 0 needs 4 entries: three to show stages 1, 2 and
        // 3, and one more to count. The call also fixes the button's index from its present
        // picture if that has not happened yet.
        int entries = button->entriesLeft();
        if (entries == 0) continue;
        // The move's test may run after the button is gone, so it holds a handle and reports not
        // done once that is empty.
        engine::Handle<ButtonScript> held(button);
        SolveMove m{tool, b, {0, 0}, [held] { return held && held->isCompleted; }};
        m.path = inAndOut(*b, entries);
        out.push_back(std::move(m));
    }
    return out;
}

// One instance, built at the first call and kept until the program ends, so references to it stay
// valid.
const Mechanic& buttonLevels() {
    static const ButtonLevels m;
    return m;
}

}  // namespace game
