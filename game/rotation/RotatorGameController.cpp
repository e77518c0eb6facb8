/*
 * Runs one visit to a rotation level, from building it to leaving the scene. start() reads the
 * stored place in the series, builds that level and brings it in; a count of set pieces then rises
 * until it equals TotalObj, or OnComplete() is called directly. Completion stores the next place
 * at once and opens the celebration after a delay. NextLevel() loads the same scene again, whose
 * controller reads the stored place afresh, so that place must be stored before the load.
 * isCompleted and isLeaving keep a second completion or a second scene change from getting
 * through.
 */
#include "game/rotation/RotatorGameController.h"

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/services/services.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/play/Celebration.h"
#include "game/play/TransitionEffect.h"
#include "game/state/GlobalValues.h"
#include "game/state/ResourcePaths.h"
#include "game/state/SoundsManager.h"

namespace game {

using engine::Ease;
using engine::Node;

namespace {

constexpr const char* kProgression = "RotationLevel";

// The level that the record player plays: built under the background, completed by itself.
constexpr int kRecordPlayerLevel = 2;

// Every picture of a finished level, with its place seen from `space`, in drawing order.
struct Picture {
    engine::SpriteRenderer* renderer;
    glm::mat4 toSpace;
};

// Takes the parent first, then the children in order, which later settles who is in front among
// equal sorting orders. An inactive node drops its whole subtree; a disabled or empty renderer
// drops only its own picture.
void collectPictures(Node& node, const glm::mat4& spaceInverse, std::vector<Picture>& out) {
    if (!node.activeInHierarchy()) return;
    if (auto* r = node.getComponent<engine::SpriteRenderer>(); r && r->sprite && r->enabled())
        out.push_back({r, spaceInverse * node.localToWorld()});
    for (auto& child : node.children()) collectPictures(*child, spaceInverse, out);
}

}  // namespace

engine::Collider2D* RotatorGameController::colliderAt(glm::vec2 world) {
    // A press on a level of thousands of pieces would otherwise cost one query a piece, each
    // over every collider.
    engine::Engine& eng = engine::app();
    const std::uint64_t frame = eng.time().frameCount;
    // Asks again when the frame or the point differs. `asked` covers the very first call, which
    // could match the default frame 0 and point (0, 0). A collider moved later in the same frame
    // does not change the answer for the same point.
    if (!lastQuery_.asked || lastQuery_.frame != frame || lastQuery_.world != world) {
        lastQuery_.asked = true;
        lastQuery_.frame = frame;
        lastQuery_.world = world;
        lastQuery_.hit = eng.physics().overlapPoint(world);
    }
    return lastQuery_.hit.get();
}

// Searches the whole scene only when the main camera's node has no controller. The walk goes on
// after a match, so the test on `found` keeps the first one.
RotatorGameController* RotatorGameController::find() {
    if (engine::Camera* cam = engine::Camera::main())
        if (auto* gc = cam->node()->getComponent<RotatorGameController>()) return gc;
    RotatorGameController* found = nullptr;
    engine::app().scene().forEachNode([&](Node& n) {
        if (!found) found = n.getComponent<RotatorGameController>();
    });
    return found;
}

void RotatorGameController::start() {
    engine::Engine& eng = engine::app();
    eng.input().setMultiTouchEnabled(false);

    if (Node* bg = Background.get()) {
        if (Colors.empty()) {
            engine::log::warning("RotatorGameController on '" + node()->path() +
                                 "' has no Colors; the background keeps its own");
        } else if (auto* look = engine::firstLook<engine::Tinted>(*bg)) {
            int k = eng.random().range(0, int(Colors.size()));
            engine::Color tint = Colors[std::size_t(k)];
            dynamic_cast<engine::Tinted*>(look)->setTint(tint);
            // A window wider or taller than the backdrop shows the camera's clear colour beside
            // it: the same colour, so the backdrop reaches the window's edges.
            if (auto* camera = node()->getComponent<engine::Camera>()) camera->background = tint;
        }
    }

    Cur_level = Prefs::RotationLevel(TotalLEvels);
    if (TitleText)
        TitleText->text = std::size_t(Cur_level) < LevelTitles.size() ? LevelTitles[Cur_level] : "";
    std::string path = rotationLevelPath(Cur_level);
    auto templ = templateExists(path) ? eng.resources().templ(path) : nullptr;
    // Sent before the template is tested, so a visit to a missing level is also reported as
    // started.
    progression(engine::ProgressionStatus::Start, 0);
    designEvent(":RotationLevel:Start:");

    Node* parent = Cur_level == kRecordPlayerLevel ? Background.get() : FrameRef.get();
    if (!templ || !parent) {
        engine::log::error(!templ ? "Rotation level Resources/" + path + ".json is missing"
                                  : "RotatorGameController on '" + node()->path() +
                                        "' has no Background or FrameRef; no level can be shown");
        return;
    }
    engine::LoadReport report;
    Node* level = engine::instantiate(*templ, parent, &report);
    if (!level) {
        engine::log::error("Rotation level Resources/" + path +
                           ".json could not be built: " + report.text());
        return;
    }
    levelNode = level;
    // The record player stays where it was built and its parts pop in after one second. TotalObj
    // is not set here, because its end comes from a direct OnComplete() and not from counted
    // pieces.
    if (Cur_level == kRecordPlayerLevel) {
        eng.scheduler().invoke(*this, "itemsAnimation", 1);
    } else {
        TotalObj = level->childCount();
        eng.tweens()
            .moveTo(*level, FrameRef->position(), 2)
            .setEase(Ease::Spring)
            .setOnComplete(*this, "itemsAnimation");
    }
    // This is 0.75 seconds after the 2-second flight has ended, so the level is seen in place
    // before the tutorial hides the frame.
    if (Cur_level == 0) eng.scheduler().invoke(*this, "TutorialPNl", 2.75);
}

void RotatorGameController::update() {
    if (engine::app().input().backPressedThisFrame()) Back();
}

void RotatorGameController::itemsAnimation() {
    Node* level = levelNode.get();
    if (!level) return;
    auto& tweens = engine::app().tweens();
    for (int i = 0; i < level->childCount(); ++i)
        tweens.scaleTo(*level->child(i), glm::vec3(1), 0.5f)
            .setDelay(0.1f * float(i))
            .setEase(Ease::Spring);
}

// --- tutorial ---------------------------------------------------------------------------------

void RotatorGameController::TutorialPNl() {
    ShowTutorial();
}

void RotatorGameController::ShowTutorial() {
    if (Prefs::RotationTutorial()) return;
    if (TransEffect) setActive(TransEffect->SkipBtn, false);
    // Stored as the tutorial opens and not when it is dismissed, so leaving in the middle still
    // counts as seen.
    Prefs::setRotationTutorial(true);
    if (!TutorialObj) {
        engine::log::error("RotatorGameController on '" + node()->path() +
                           "' has no TutorialObj; the level goes on without one");
        return;
    }
    TutorialObj->setActive(true);
    setActive(FrameRef, false);
    if (Node* pop = TutorialObj->child(2))
        engine::app().tweens().scaleTo(*pop, glm::vec3(1), 1).setDelay(2).setEase(Ease::Spring);
}

void RotatorGameController::SkipTutorial() {
    if (auto* s = sounds()) s->click();  // its "Got it" button sounds like every other one
    setActive(TutorialObj, false);
    // The level may have completed meanwhile (the frame is hidden for good then).
    if (!isCompleted) setActive(FrameRef, true);
    if (TransEffect) setActive(TransEffect->SkipBtn, true);
}

// --- counting and completion ------------------------------------------------------------------

void RotatorGameController::setFrameSet(std::int32_t value) {
    Objcount = value;
    if (value == TotalObj) OnComplete();
}

void RotatorGameController::PieceSet() {
    setFrameSet(Objcount + 1);
}

void RotatorGameController::OnComplete() {
    // Counted once: a second report would store the level after next.
    if (isCompleted) return;
    isCompleted = true;
    if (auto* s = sounds()) s->completionSound();
    // Must come before Cur_level goes up, since progression() puts that number in the event's
    // name.
    progression(engine::ProgressionStatus::Complete, 1);
    designEvent(":RotationLevel:Complete:");
    // Cur_level is left unwrapped for the celebration text, and only the stored value wraps: after
    // level 5 it is 6, shown as "Level 6 of 6", while 6 % 6 stores 0.
    Cur_level = Cur_level + 1;
    Prefs::setRotationLevel(Cur_level % TotalLEvels);
    if (TransEffect) setActive(TransEffect->SkipBtn, false);
    // The finished picture stays in view for the same moment as every finished level.
    celebrateLevel();
    engine::app().scheduler().invoke(*this, "ShowCelebration", kCelebrationSeconds);
}

void RotatorGameController::celebrateLevel() {
    Node* level = levelNode.get();
    engine::Camera* cam = engine::Camera::main();
    Node* canvas = CompletePnl ? CompletePnl->parent() : nullptr;
    if (!level || !cam || !canvas) return;
    std::vector<CelebratedItem> items;
    // The pieces (the record player's parts) that have a picture, seen on the screen.
    for (auto& part : level->children()) {
        auto* r = part->getComponent<engine::SpriteRenderer>();
        if (!r || !r->sprite || !part->activeInHierarchy()) continue;
        // Half the picture's size with the node's scale applied; abs keeps a mirrored part from
        // giving a negative half. The half-size on the screen is then the distance between the
        // projected centre and corner, so the camera's zoom is included.
        glm::vec2 half = r->worldSize() * 0.5f * glm::abs(glm::vec2(part->lossyScale()));
        glm::vec2 centre = cam->worldToScreen(part->position());
        glm::vec2 corner = cam->worldToScreen(part->position() + glm::vec3(half, 0));
        items.push_back({glm::vec3(centre, 0), glm::abs(corner - centre)});
    }
    celebrate(*canvas, items);
}

void RotatorGameController::showPicture() {
    Node* slot = CompletePicture.get();
    Node* level = levelNode.get();
    if (!slot || !level) return;
    for (auto& old : slot->children()) old->destroy();
    // A level in the frame is seen from it, the frame's board behind; the record player, under
    // the background, from its own root.
    Node* space = level->parent() == FrameRef.get() ? FrameRef.get() : level;
    const glm::mat4 inverse = glm::inverse(space->localToWorld());
    std::vector<Picture> pictures;
    // The board is the frame's own picture, so in the frame's space its matrix is the identity.
    if (space != level)
        if (auto* board = space->getComponent<engine::SpriteRenderer>(); board && board->sprite)
            pictures.push_back({board, glm::mat4(1)});
    collectPictures(*level, inverse, pictures);
    if (pictures.empty()) return;
    // A stable sort keeps tree order among equal sortingOrder values, so the board, put in first,
    // stays behind pieces that share its order.
    std::stable_sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        return a.renderer->sortingOrder() < b.renderer->sortingOrder();
    });

    // The bounds start inside out, so that the first corner sets both ends. All four corners are
    // needed because a turned picture reaches further than its unturned box.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const Picture& p : pictures) {
        glm::vec2 half = p.renderer->worldSize() * 0.5f;
        for (glm::vec2 c : {glm::vec2(-half.x, -half.y), glm::vec2(half.x, -half.y),
                            glm::vec2(-half.x, half.y), glm::vec2(half.x, half.y)}) {
            glm::vec2 at(p.toSpace * glm::vec4(c, 0, 1));
            lo = glm::min(lo, at);
            hi = glm::max(hi, at);
        }
    }
    // The floor keeps the divisions below from dividing by zero when the pictures have no width or
    // height.
    glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-3f));
    glm::vec2 room = slot->size();
    // The smaller ratio fits both ways: an extent of 8 by 4 in a room of 400 by 300 gives min(50,
    // 75) = 50, so a picture of 400 by 200.
    const float k = std::min(room.x / extent.x, room.y / extent.y);  // canvas units per unit
    const glm::vec2 centre = (lo + hi) * 0.5f;

    for (const Picture& p : pictures) {
        const glm::mat4& m = p.toSpace;
        // The first two columns are where the local x and y axes land, so their lengths are the
        // scales and the direction of x is the turn; the fourth column is the position.
        glm::vec2 x(m[0]), y(m[1]), at(m[3]);
        // A mirrored part (the record player is drawn mirrored) keeps its mirror in the copy.
        float det = x.x * y.y - x.y * y.x;
        // The turn is taken from x, so a mirror has to go on y. A part mirrored left to right has
        // x = (-1, 0) and y = (0, 1): det is -1, the scale (1, -1) and the angle 180 degrees,
        // which together give the same mirror.
        glm::vec2 scale(glm::length(x), glm::length(y) * (det < 0 ? -1.f : 1.f));
        if (p.renderer->flipX) scale.x = -scale.x;
        if (p.renderer->flipY) scale.y = -scale.y;
        // Added in sorted order; no sortingOrder is copied, so the order of the children carries
        // it.
        Node* copy = slot->addChild(p.renderer->node()->name());
        // The size leaves out the node's scale, which setLocalScale brings in from the matrix;
        // applying it here as well would count it twice.
        copy->setSize(p.renderer->worldSize() * k);
        copy->setLocalPosition(glm::vec3((at - centre) * k, 0));
        copy->setLocalEulerAngles({0, 0, glm::degrees(std::atan2(x.y, x.x))});
        copy->setLocalScale(glm::vec3(scale, 1));
        auto* image = copy->addComponent<engine::Image>();
        image->sprite = p.renderer->sprite;
        image->color = p.renderer->color;
        image->raycastTarget = false;
    }
}

void RotatorGameController::ShowCelebration() {
    // The player may have gone back during the delay, and the scene is then already on its way
    // out.
    if (isLeaving) return;
    if (!CompletePnl) {
        engine::log::error("RotatorGameController on '" + node()->path() +
                           "' has no CompletePnl; going on to the next rotation level");
        NextLevel();
        return;
    }
    if (CompleteText)
        CompleteText->text =
            "Level " + std::to_string(Cur_level) + " of " + std::to_string(TotalLEvels) + " done!";
    showPicture();
    if (TransEffect)
        TransEffect->openPanel(CompletePnl);
    else
        CompletePnl->setActive(true);
}

// --- leaving ----------------------------------------------------------------------------------

void RotatorGameController::Back() {
    if (isLeaving) return;
    isLeaving = true;
    if (auto* s = sounds()) s->click();
    progression(engine::ProgressionStatus::Fail, 0);
    designEvent(":RotationLevel:Fail:");
    engine::app().loadScene("Home");
}

void RotatorGameController::NextLevel() {
    if (isLeaving) return;
    isLeaving = true;
    if (auto* s = sounds()) s->click();
    engine::app().loadScene(kRotationScene);
}

void RotatorGameController::SkipLevel() {
    // After completion Cur_level has already gone up and the next place is stored: skipping after
    // level 3 would store 5 and miss 4.
    if (isLeaving || isCompleted) return;
    // Not completed: no completion events, only the stored place in the series moves on.
    Prefs::setRotationLevel((Cur_level + 1) % TotalLEvels);
    NextLevel();
}

void RotatorGameController::progression(engine::ProgressionStatus status, int score) {
    engine::app().services().analytics().progressionEvent(
        status, kProgression + std::to_string(Cur_level), score);
}

void RotatorGameController::designEvent(const std::string& fixedPart) {
    engine::app().services().analytics().designEvent(designEventId(fixedPart));
}

void RotatorGameController::describe(engine::TypeBuilder<RotatorGameController>& t) {
    using R = RotatorGameController;
    // The method names here are the strings that invoke() and setOnComplete() are given, so a
    // renamed entry has to change there too. FrameSet goes through its setter, so writing it can
    // complete the level, while writing Objcount only changes the number. levelNode is registered
    // as CurrentLevel.
    t.field("Background", &R::Background)
        .field("FrameRef", &R::FrameRef)
        .field("Colors", &R::Colors)
        .field("TutorialObj", &R::TutorialObj)
        .field("TransEffect", &R::TransEffect)
        .field("CompletePnl", &R::CompletePnl)
        .field("CompleteText", &R::CompleteText)
        .field("CompletePicture", &R::CompletePicture)
        .field("TitleText", &R::TitleText)
        .field("LevelTitles", &R::LevelTitles)
        .field("Cur_level", &R::Cur_level)
        .field("CurrentLevel", &R::levelNode)
        .field("TotalObj", &R::TotalObj)
        .field("Objcount", &R::Objcount)
        .field("isCompleted", &R::isCompleted)
        .field("isLeaving", &R::isLeaving)
        .property("FrameSet", &R::getFrameSet, &R::setFrameSet)
        .method("PieceSet", &R::PieceSet)
        .method("itemsAnimation", &R::itemsAnimation)
        .method("TutorialPNl", &R::TutorialPNl)
        .method("ShowTutorial", &R::ShowTutorial)
        .method("SkipTutorial", &R::SkipTutorial)
        .method("OnComplete", &R::OnComplete)
        .method("ShowCelebration", &R::ShowCelebration)
        .method("Back", &R::Back)
        .method("NextLevel", &R::NextLevel)
        .method("SkipLevel", &R::SkipLevel);
}

}  // namespace game
