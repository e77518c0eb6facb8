/*
 * Lets the level tools check, solve, play and generate click-rotation levels. It reads and writes
 * the pieces' z angles through the same `clickrotate` helpers as the behaviour, so both agree on
 * the step and on what counts as upright. The checks compare two views of a level, the marked
 * pieces from `items` and the children of the piece group, because a piece has to be in both.
 */
#include "game/mechanics/ClickRotation/ClickRotateLevels.h"
#include "game/mechanics/ClickRotation/ClickRotateGenerator.h"

#include <cstdio>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "game/mechanics/ClickRotation/ClickRotate.h"

namespace game {

namespace {

class ClickRotateLevels : public MarkedMechanic<ClickRotate, ClickRotate> {
  public:
    const char* name() const override { return "Click rotation"; }
    int counted(engine::Node& level) const override { return int(items(level).size()); }
    void check(engine::Node& level, LevelCheck& out) const override;
    void arrangeSolved(engine::Node& level) const override;
    std::vector<SolveMove> moves(engine::Node& level, LevelPlay& play) const override;
    bool generates() const override { return true; }
    std::string generate(const LevelAsk& ask, std::string& why) const override {
        return generateClickRotateLevel(ask, why);
    }
};

// A missing first child gives null, which `check` reports before it touches the group.
engine::Node* pieceGroup(engine::Node& level) {
    engine::Node* items = level.child(0);
    return items ? items->child(0) : nullptr;
}

}  // namespace

void ClickRotateLevels::check(engine::Node& level, LevelCheck& out) const {
    engine::Node* group = pieceGroup(level);
    if (!group || group->childCount() == 0)
        return out.error("child 0 of child 0 (the piece group) has no pieces");
    int turned = 0;
    // The behaviour tests the angle of every child of the group, so one that takes no clicks could
    // block completion for good.
    for (auto& piece : group->children())
        if (!piece->getComponent<ClickRotate>())
            out.error("'" + piece->name() + "' in the piece group " + out.where(*group) +
                      " is no ClickRotate piece, so the group is never all upright");
    // The opposite direction: marked pieces that lie outside the group. They are skipped before
    // the angle tests, so a turned stray does not hide a group that starts upright.
    for (engine::Node* piece : items(level)) {
        if (piece->parent() != group) {
            out.error("piece " + out.where(*piece) +
                      " is not in the piece group (child 0 of child 0), so it decides nothing");
            continue;
        }
        float z = piece->localEulerAngles().z;
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(z));
        // 45 degrees gives -1 and fails, 180 needs 6 clicks and is too far, 270 needs 3 and
        // passes. Zero clicks is accepted for a single piece; only a level with no turned piece at
        // all is refused below.
        if (int clicks = clickrotate::clicksToUpright(z); clicks < 0)
            out.error("piece " + out.where(*piece) + " starts at " + text +
                      " degrees, which 30-degree clicks never bring upright");
        else if (clicks > clickrotate::kMostClicks)
            out.error("piece " + out.where(*piece) + " starts at " + text + " degrees, " +
                      std::to_string(clicks) + " clicks from upright (at most " +
                      std::to_string(clickrotate::kMostClicks) + ")");
        turned += !clickrotate::isUpright(z);
        auto* image = piece->getComponent<engine::Image>();
        // The test applies just to a piece with an Image; one without is not reported here.
        if (image && !image->raycastTarget)
            out.error("piece " + out.where(*piece) + " is no raycast target, so it takes no click");
    }
    if (turned == 0) out.error("every piece starts upright: there is nothing to turn");
}

// Clears all three axes, and does not touch `isCompleted` or call the controller.
void ClickRotateLevels::arrangeSolved(engine::Node& level) const {
    for (engine::Node* piece : items(level)) piece->setLocalEulerAngles(glm::vec3(0));
}

std::vector<SolveMove> ClickRotateLevels::moves(engine::Node& level, LevelPlay&) const {
    std::vector<SolveMove> out;
    // Once the group is complete a piece ignores clicks, so there is nothing left to offer.
    if (ClickRotate::isCompleted) return out;
    for (engine::Node* piece : items(level)) {
        // Worked out from the present angle, so a list made in mid-level holds just the clicks
        // still needed. Upright pieces (0) and ones that can never be upright (-1) are left out.
        int clicks = clickrotate::clicksToUpright(piece->localEulerAngles().z);
        if (clicks <= 0) continue;
        // The test runs after this function has returned, so it holds a handle instead of a bare
        // pointer; if the piece is gone by then, the answer is false.
        engine::Handle<engine::Node> held(piece);
        SolveMove m{piece, piece, {0, 0}, [held] {
                        return held && clickrotate::isUpright(held->localEulerAngles().z);
                    }};
        m.clicks = clicks;
        out.push_back(std::move(m));
    }
    return out;
}

// One instance, made on the first call and alive until the program ends, so the registry can be
// given a reference.
const Mechanic& clickRotateLevels() {
    static const ClickRotateLevels m;
    return m;
}

}  // namespace game
