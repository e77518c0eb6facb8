/*
 * Counts, checks, solves and plays stain levels for the tools. Before play the dirt is read from
 * the Image, through startAlpha; in play, moves reads it from CleaningStains, which holds the
 * current value. The number of wipes comes from the stain helpers that play itself uses, and
 * inAndOut turns it into a pointer path.
 */
#include "game/mechanics/FootPrintCleaning/StainLevels.h"
#include "game/mechanics/FootPrintCleaning/StainGenerator.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "game/mechanics/FootPrintCleaning/CleaningStains.h"
#include "game/mechanics/FootPrintCleaning/ClothDrag.h"

namespace game {

namespace {

class StainLevels : public MarkedMechanic<CleaningStains, ClothDrag> {
  public:
    const char* name() const override { return "Stains"; }
    int counted(engine::Node& level) const override;
    void check(engine::Node& level, LevelCheck& out) const override;
    void arrangeSolved(engine::Node& level) const override;
    std::vector<SolveMove> moves(engine::Node& level, LevelPlay& play) const override;
    bool generates() const override { return true; }
    std::string generate(const LevelAsk& ask, std::string& why) const override {
        return generateStainLevel(ask, why);
    }
};

// A stain without an Image reads as 0, that is clean, so counted leaves it out.
float startAlpha(engine::Node& stainNode) {
    auto* image = stainNode.getComponent<engine::Image>();
    return image ? image->color.a : 0.f;
}

std::string shortNumber(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

}  // namespace

// The drag that brings the cloth to the centre is the first entry, so 3 entries give two trips out
// and back, four points; 1 or fewer give an empty path.
std::vector<glm::vec2> inAndOut(const engine::Node& target, int entries) {
    glm::vec3 c[4];
    target.worldCorners(c);
    float lo = c[0].x, hi = c[0].x;
    // All four corners are compared because a turned stain may have its leftmost or rightmost
    // point at any of them.
    for (auto& p : c) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    glm::vec2 centre(target.position());
    float screenWidth = engine::app().screenSize().x;
    // Out past the nearer side that stays on the screen, far enough to leave the rectangle.
    float right = hi - centre.x + 40, left = lo - centre.x - 40;
    // On a screen 1280 wide, a stain centred at 1200 with its right edge at 1260 would need x
    // 1300, past the limit of 1272, so the path goes left instead.
    float out = centre.x + right < screenWidth - 8 ? right : left;
    std::vector<glm::vec2> path;
    for (int i = 1; i < entries; ++i) {
        path.push_back({out, 0});
        path.push_back({0, 0});
    }
    return path;
}

int StainLevels::counted(engine::Node& level) const {
    int n = 0;
    for (engine::Node* s : items(level)) n += !stain::isClean(startAlpha(*s));
    return n;
}

void StainLevels::check(engine::Node& level, LevelCheck& out) const {
    std::vector<engine::Node*> cloths;
    collect<ClothDrag>(level, cloths);
    for (engine::Node* cloth : cloths)
        if (!cloth->getComponent<engine::Image>())
            out.error("cloth " + out.where(*cloth) + " has no Image, so it cannot be taken");
    for (engine::Node* s : items(level)) {
        auto* image = s->getComponent<engine::Image>();
        if (!image) continue;  // reported with the shared checks
        if (stain::isClean(image->color.a))
            out.error("stain " + out.where(*s) + " starts clean (alpha " +
                      shortNumber(image->color.a) + "), so it is never counted");
        if (!image->raycastTarget)
            out.error("stain " + out.where(*s) +
                      " is no raycast target, so the cloth never enters it");
        // The stain must be exactly two levels below child 0; one placed straight in child 0, or
        // deeper, is reported.
        if (!s->parent() || s->parent()->parent() != level.child(0))
            out.error("stain " + out.where(*s) +
                      " is not in a group of child 0, so the level does not count it");
    }
}

// Only the picture is cleared; imgColor and isCounted stay as they were, so this shows the solved
// look and does not play the level.
void StainLevels::arrangeSolved(engine::Node& level) const {
    for (engine::Node* s : items(level))
        if (auto* image = s->getComponent<engine::Image>()) image->color.a = 0;
}

std::vector<SolveMove> StainLevels::moves(engine::Node& level, LevelPlay&) const {
    std::vector<engine::Node*> cloths;
    collect<ClothDrag>(level, cloths);
    std::vector<SolveMove> out;
    // Nothing can be wiped without a cloth, so there are no moves to offer.
    if (cloths.empty()) return out;
    for (engine::Node* s : items(level)) {
        auto* st = s->getComponent<CleaningStains>();
        if (st->isCounted || st->isClean()) continue;
        engine::Handle<CleaningStains> held(st);
        SolveMove m{cloths.front(), s, {0, 0}, [held] { return held && held->isCounted; }};
        // The count uses the dirt left now: a stain begun at 0.5 and wiped twice asks for 3
        // entries, not 5.
        m.path = inAndOut(*s, stain::wipesToClean(st->imgColor.a));
        out.push_back(std::move(m));
    }
    return out;
}

const Mechanic& stainLevels() {
    static const StainLevels m;
    return m;
}

}  // namespace game
