/*
 * Finds what would keep a rotation level from being won and returns it as readable text; an empty
 * list means nothing was found. A template is first built under a temporary root, then handed to
 * the check of built levels, which picks the record player's rules or the piece rules by whether
 * the level's root carries a RecordPlayerLevel. Both sets of rules append to one list and go on
 * after a problem, so a single run can report several.
 */
#include "game/rotation/RotationCheck.h"

#include <cmath>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "game/rotation/CollisionDetection.h"
#include "game/rotation/DragRotatePiece.h"
#include "game/rotation/RecordPlayerLevel.h"

namespace game::rotation {

namespace {

constexpr int kRecordPlayerLevel = 2;

// Walks up from the node and puts each parent's name in front, stopping below the level: a needle
// under an arm gives 'arm/needle', and the level itself, with no step taken, gives '.'.
std::string where(const engine::Node& n, const engine::Node& level) {
    std::string path;
    for (const engine::Node* p = &n; p && p != &level; p = p->parent())
        path = p->name() + (path.empty() ? "" : "/" + path);
    return "'" + (path.empty() ? "." : path) + "'";
}

// Depth first, the root itself before its children, so the first match in tree order wins; null
// when no node has the component.
template <class T>
T* findInTree(engine::Node& root) {
    if (auto* t = root.getComponent<T>()) return t;
    for (auto& c : root.children())
        if (auto* t = findInTree<T>(*c)) return t;
    return nullptr;
}

void checkPieces(engine::Node& level, std::vector<std::string>& out) {
    if (level.childCount() == 0) out.push_back("the level has no pieces (direct children)");
    for (auto& owned : level.children()) {
        engine::Node& piece = *owned;
        std::string at = "piece " + where(piece, level);
        if (!piece.getComponent<DragRotatePiece>()) out.push_back(at + " has no RotateTest");
        if (!piece.getComponent<engine::Collider2D>())
            out.push_back(at + " has no 2D collider, so it can never be pressed");
        auto* picture = piece.getComponent<engine::SpriteRenderer>();
        if (!picture || !picture->sprite)
            out.push_back(at + " has no SpriteRenderer with a sprite");
        if (isUpright(piece.localEulerAngles().z))
            out.push_back(at + " starts upright (" +
                          std::to_string(int(std::lround(piece.localEulerAngles().z))) +
                          " degrees); it would count without being turned");
    }
}

void checkRecordPlayer(engine::Node& level, RecordPlayerLevel& player,
                       std::vector<std::string>& out) {
    // Positions count, not names: children 0, 1 and 2 take these roles. A missing switch or arm is
    // reported here, and the null tests below then pass over its further rules.
    const char* roles[] = {"the disk", "the switch", "the arm"};
    for (int i = 0; i < 3; ++i)
        if (!level.child(i))
            out.push_back(std::string("the record player has no child ") + std::to_string(i) +
                          " (" + roles[i] + ")");
    engine::Node* sw = level.child(1);
    engine::Node* arm = level.child(2);
    if (sw && sw->childCount() < 2)
        out.push_back("switch " + where(*sw, level) +
                      " needs its off picture as child 0 and its on picture as child 1");
    if (sw && !sw->getComponent<engine::Collider2D>())
        out.push_back("switch " + where(*sw, level) +
                      " has no 2D collider, so it cannot be clicked");
    if (arm && !arm->getComponent<engine::Collider2D>())
        out.push_back("arm " + where(*arm, level) + " has no 2D collider, so it cannot be dragged");
    if (!player.audioSlider) out.push_back("the RecordPlayerLevel has no audioSlider");
    if (player.RecoderSounds.size() < 4)
        out.push_back("the RecordPlayerLevel has " + std::to_string(player.RecoderSounds.size()) +
                      " RecoderSounds; it needs at least 4");
    for (std::size_t i = 0; i < player.RecoderSounds.size(); ++i)
        if (!player.RecoderSounds[i])
            out.push_back("RecoderSounds entry " + std::to_string(i) + " names no AudioSource");

    CollisionDetection* needle = arm ? findInTree<CollisionDetection>(*arm) : nullptr;
    auto* tip = needle ? needle->node()->getComponent<engine::Collider2D>() : nullptr;
    if (!needle) out.push_back("the arm carries no needle (CollisionDetection)");
    if (needle && (!tip || !tip->isTrigger))
        out.push_back("needle " + where(*needle->node(), level) + " has no trigger 2D collider");
    if (needle && !needle->recordPlayer)
        out.push_back("needle " + where(*needle->node(), level) + " has no recordPlayer");
    engine::Node* right = level.findChild("Right Channel");
    auto* zone = right ? right->getComponent<engine::Collider2D>() : nullptr;
    if (!zone) {
        out.push_back("the record player has no \"Right Channel\" with a 2D collider");
        return;
    }
    if (!arm || !tip || !tip->isTrigger) return;
    // The needle must meet the right groove somewhere in the arm's swing.
    glm::vec3 rest = arm->localEulerAngles();
    bool reached = false;
    // Tries the arm every half degree from kArmMin to kArmMax and stops at the first overlap. A
    // contact that lasts less than half a degree can fall between two steps.
    for (float a = kArmMin; a <= kArmMax && !reached; a += 0.5f) {
        arm->setLocalEulerAngles({0, 0, a});
        reached = tip->overlaps(*zone);
    }
    // The sweep turned the real node, so its own angles go back whatever the result.
    arm->setLocalEulerAngles(rest);
    if (!reached)
        out.push_back("zone " + where(*right, level) +
                      " lies outside the needle's swing (arm angles -10 to 35): the level "
                      "cannot be won");
}

}  // namespace

// Changes the level it is given: the children stay at scale 1 afterwards. A negative index skips
// the two rules about the place in the series, but the component still decides which check runs,
// so level 2 without a RecordPlayerLevel gets that message and then the piece rules.
std::vector<std::string> checkLevel(engine::Node& level, int index) {
    std::vector<std::string> out;
    // Children start at scale 0 to pop in; the check looks at them as they will be played.
    for (auto& c : level.children()) c->setLocalScale(glm::vec3(1));
    auto* player = level.getComponent<RecordPlayerLevel>();
    if (index == kRecordPlayerLevel && !player)
        out.push_back("level 2 is the record player: its root needs a RecordPlayerLevel");
    if (index >= 0 && index != kRecordPlayerLevel && player)
        out.push_back("only level 2 may be the record player (the scene counts pieces here)");
    if (player)
        checkRecordPlayer(level, *player, out);
    else
        checkPieces(level, out);
    return out;
}

std::vector<std::string> checkLevel(const engine::Template& templ, int index) {
    engine::Node* root = engine::app().scene().createRoot("Rotation Check");
    engine::LoadReport load;
    engine::Node* level = engine::instantiate(templ, root, &load);
    // Load errors do not end the check: a level that was built in spite of them is examined too,
    // and its problems follow them.
    std::vector<std::string> out = load.errors;
    if (level) {
        std::vector<std::string> more = checkLevel(*level, index);
        out.insert(out.end(), more.begin(), more.end());
    } else if (out.empty()) {
        // Keeps a failed build from looking like a level without problems when the loader gave no
        // reason.
        out.push_back("the level could not be built");
    }
    // Done only after the check, which needs the built nodes; the returned text is made of copies
    // and outlives them.
    root->destroy();
    return out;
}

}  // namespace game::rotation
