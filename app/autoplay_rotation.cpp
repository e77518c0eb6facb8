/*
 * Plays the rotation levels by turning world objects with arc-shaped drags. `playRotationSeries`
 * loads the scene once and then moves on through the celebration's buttons, so its counter and the
 * stored level must stay in step. For each level `playRotationLevel` waits for it to settle,
 * closes the tutorial if it shows, and hands over to `playRecordPlayer` or, piece by piece, to
 * `turnUpright`. Screen points come from the main camera, and a press is planned only where
 * `worldHit` finds the wanted collider.
 */
#include "app/autoplay_rotation.h"

#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/gestures.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_service.h"
#include "game/rotation/CollisionDetection.h"
#include "game/rotation/DragRotatePiece.h"
#include "game/rotation/RecordPlayerLevel.h"
#include "game/rotation/RotatorGameController.h"
#include "game/state/GlobalValues.h"

namespace app::bot {

namespace {

constexpr float kPi = 3.14159265f;

// World position to pixels through the main camera, as the pieces live in the world and not on the
// overlay.
glm::vec2 screenOf(const engine::Node& n) {
    return engine::worldToScreenPoint(engine::Camera::main(), n.position());
}

// A press on `target` where the overlay lets it through: down, a frame, up, a frame.
bool tapUi(engine::Engine& eng, engine::Node* target) {
    // A null target and a covered one both give false, so callers can pass on a failed lookup
    // unchecked.
    std::optional<glm::vec2> at = target ? pressPoint(*target) : std::nullopt;
    if (!at) return false;
    play(eng, engine::gestures::tap(*at));
    return true;
}

// Which collider a press at the screen point reaches, if no overlay control lies over it.
engine::Collider2D* worldHit(glm::vec2 screen) {
    engine::Camera* cam = engine::Camera::main();
    // Null also when an overlay control would take the press, so a match with a collider means
    // that the press really gets there.
    if (!cam || !game::rotation::pressReachesWorld(screen)) return nullptr;
    return engine::app().physics().overlapPoint(glm::vec2(cam->screenToWorld(screen)));
}

// Press at the angle `from` (degrees) on a circle of `radius` pixels round `centre`, move round
// to `to` 4 degrees a frame, let go, settle.
void arcDrag(engine::Engine& eng, glm::vec2 centre, float radius, float from, float to,
             double settle = 0.2) {
    // At 4 degrees a frame a quarter turn takes about 23 frames; the default settle adds 12 more.
    play(eng, engine::gestures::arc(centre, radius, from, to, 4.f));
    idle(eng, framesIn(settle));
}

// A piece is turned about its centre, close in, where no neighbour's corner reaches.
bool turnUpright(engine::Engine& eng, game::DragRotatePiece& piece, std::string& why) {
    engine::Handle<game::DragRotatePiece> held = &piece;
    engine::Node& n = *piece.node();
    // Up to four tries, ending as soon as the piece reports itself set. The angle is read anew
    // each time, so a retry corrects what the last one left over.
    for (int attempt = 0; attempt < 4 && held && !held->RotationSet; ++attempt) {
        glm::vec2 centre = screenOf(n);
        // A fifth of the piece's side from its centre (further on a retry): a neighbour
        // turned 45 degrees reaches no closer than 0.29 of a side.
        auto* box = n.getComponent<engine::BoxCollider2D>();
        // The side in world units, from the collider's width and the node's scale; 1 when there is
        // no box.
        float side = box ? std::abs(box->size.x) * n.lossyScale().x : 1;
        // Projects a point one side away to learn the side's length in pixels at the current
        // camera.
        glm::vec2 edge =
            screenOf(n) - engine::worldToScreenPoint(engine::Camera::main(),
                                                     n.position() + glm::vec3(side, 0, 0));
        // For a side of 100 pixels the tries use 20, 23, 26 and 29 pixels, so even the last stays
        // within the 0.29 limit. The floor of 8 keeps tiny pieces from being grabbed at their very
        // centre, where an angle means little.
        float radius = std::max(0.2f * glm::length(edge) * (1 + 0.15f * float(attempt)), 8.f);
        // Grab where the press reaches this piece, starting along its own x axis.
        float pieceAngle = game::rotation::wrapDegrees(n.eulerAngles().z);
        std::optional<float> grab;
        // Twelve probes 30 degrees apart; the first that hits this piece's own collider wins. The
        // turn is the same wherever the grab is: a piece at 90 degrees grabbed at 120 is dragged
        // from 120 to 30, still a turn of -90.
        for (int k = 0; k < 12 && !grab; ++k) {
            float a = pieceAngle + 30.f * float(k);
            float r = a * kPi / 180.f;
            if (worldHit(centre + radius * glm::vec2(std::cos(r), std::sin(r))) == piece.col.get())
                grab = a;
        }
        if (!grab) {
            why = "piece '" + n.name() + "' cannot be pressed";
            return false;
        }
        // Turning the grabbed point by -pieceAngle brings the piece upright.
        arcDrag(eng, centre, radius, *grab, *grab - pieceAngle);
    }
    // The piece's own flag decides, not the angle the bot aimed for.
    if (!held || !held->RotationSet) {
        why = "piece '" + n.name() + "' was let go upright but not accepted (" +
              std::to_string(held ? held->finalAngle : 0) + " degrees)";
        return false;
    }
    return true;
}

bool playRecordPlayer(engine::Engine& eng, game::RecordPlayerLevel& player, std::string& why) {
    engine::Node* arm = player.arm.get();
    engine::Node* sw = player.switchBtn.get();
    engine::Node* right = player.node()->findChild("Right Channel");
    if (!arm || !sw || !right) {
        why = "the record player lacks its arm, switch or \"Right Channel\"";
        return false;
    }
    glm::vec2 s = screenOf(*sw);
    if (worldHit(s) != sw->getComponent<engine::Collider2D>()) {
        why = "the record player's switch cannot be pressed";
        return false;
    }
    play(eng, engine::gestures::tap(s, 1, 2));
    // Read right after the tap, whose own frames must be enough for the switch to react.
    if (!player.isOn) {
        why = "the record player did not switch on";
        return false;
    }
    // The arm points where the pointer is, seen from its pivot: swing it to the right groove.
    glm::vec2 pivot = screenOf(*arm);
    // Seen from the pivot, as only the direction and the distance matter for the swing.
    glm::vec2 zone = screenOf(*right) - pivot;
    // With x before y, atan2 measures from straight up toward the right. A zone at (100, 100)
    // gives 45 degrees, and the extra 1 ends the swing just past it.
    float target = std::atan2(zone.x, zone.y) * 180.f / kPi + 1;
    float now = arm->localEulerAngles().z;
    // The same 1 degree is added here, so the sweep keeps its true size: an arm at 0 with the
    // target above is dragged from screen angle 89 to 44, which is 45 degrees.
    now = game::rotation::wrapDegrees(now) + 1;
    // The arm follows the pointer's direction, so the drag can run at 60% of the distance to the
    // groove.
    float radius = 0.6f * glm::length(zone);
    // Screen angles of the pointer: "from straight up, toward the right" is 90 minus it.
    arcDrag(eng, pivot, radius, 90 - now, 90 - target, 0.1);
    // Only says that the swing was made; whether the groove took it shows when the caller waits
    // for the celebration.
    return true;
}

}  // namespace

Outcome playRotationLevel(engine::Engine& eng) {
    Outcome out;
    double start = eng.time().time;
    game::RotatorGameController* gc = nullptr;
    // The result is ignored because the test below tells a missing controller from a missing
    // level.
    runUntil(eng, 1, [&] {
        gc = game::RotatorGameController::find();
        return gc && gc->levelNode;
    });
    if (!gc || !gc->levelNode) {
        out.why = gc ? "no rotation level was built" : "the scene has no RotatorGameController";
        return out;
    }
    engine::Handle<game::RotatorGameController> controller = gc;
    engine::Handle<engine::Node> level = gc->levelNode;
    // Ready when neither the level nor a direct child is tweening and each child has grown to full
    // x scale, with a little room for rounding.
    auto ready = [&] {
        if (!level || eng.tweens().isTweening(*level)) return false;
        for (auto& c : level->children())
            if (c->localScale().x < 0.999f || eng.tweens().isTweening(*c)) return false;
        return true;
    };
    if (!runUntil(eng, 8, ready)) {
        out.why = "the level never became playable";
        return out;
    }
    // The first visit shows the tutorial over the level: close it with its button.
    if (gc->Cur_level == 0 && gc->TutorialObj) {
        // A tutorial that does not appear within 3 seconds is no failure; the level is then played
        // without closing it.
        runUntil(eng, 3,
                 [&] { return controller && controller->TutorialObj->activeInHierarchy(); });
        if (controller && controller->TutorialObj->activeInHierarchy()) {
            // Waits for the panel's third child to stop moving, so that the button is pressed
            // where it comes to rest.
            runUntil(eng, 3.5,
                     [&] { return !eng.tweens().isTweening(*controller->TutorialObj->child(2)); });
            if (!tapUi(eng, controller->TutorialObj->findChild("CloseButton"))) {
                out.why = "the tutorial's close button cannot be pressed";
                return out;
            }
        }
    }

    // The component on the level's root decides how it is played: a record player, or a set of
    // pieces to turn.
    if (auto* player = level->getComponent<game::RecordPlayerLevel>()) {
        if (!playRecordPlayer(eng, *player, out.why)) return out;
    } else {
        std::vector<engine::Handle<game::DragRotatePiece>> pieces;
        for (auto& c : level->children())
            if (auto* p = c->getComponent<game::DragRotatePiece>()) pieces.emplace_back(p);
        if (pieces.empty()) {
            out.why = "the level has no RotateTest pieces";
            return out;
        }
        for (auto& p : pieces) {
            if (!p) {
                out.why = "a piece went away";
                return out;
            }
            // `turnUpright` has filled in `why`, and `out` is still Failed from its default.
            if (!turnUpright(eng, *p, out.why)) return out;
        }
    }
    // The panel's first child must have stopped moving too, since `playRotationSeries` presses a
    // button inside it next.
    auto celebrating = [&] {
        return controller && controller->CompletePnl &&
               controller->CompletePnl->activeInHierarchy() &&
               !eng.tweens().isTweening(*controller->CompletePnl->child(0));
    };
    if (!runUntil(eng, 8, celebrating)) {
        out.why = controller && controller->isCompleted
                      ? "the level completed but no celebration showed"
                      : "the level did not complete (" +
                            std::to_string(controller ? controller->Objcount : -1) + " of " +
                            std::to_string(controller ? controller->TotalObj : -1) + " pieces set)";
        return out;
    }
    out.result = Result::Passed;
    out.seconds = eng.time().time - start;
    return out;
}

void playRotationSeries(engine::Engine& eng, const Report& report) {
    // Stored before the load, so that the scene starts with the first level.
    game::Prefs::setRotationLevel(0);
    std::string error = eng.loadSceneNow(game::kRotationScene);
    if (!error.empty()) {
        report("rotation series", Outcome{Result::Failed, 0, "the scene did not load: " + error});
        return;
    }
    for (int n = 0; n < game::RotatorGameController::TotalLEvels; ++n) {
        std::string what = "rotation level " + std::to_string(n);
        Outcome o = playRotationLevel(eng);
        int stored = game::Prefs::RotationLevel(game::RotatorGameController::TotalLEvels);
        // Wraps round after the last level: with six levels, finishing number 5 should store 0.
        int expected = (n + 1) % game::RotatorGameController::TotalLEvels;
        // A level that was played through still fails if the next one was not stored.
        if (o.passed() && stored != expected) {
            o.result = Result::Failed;
            o.why =
                "RotationLevel is " + std::to_string(stored) + ", not " + std::to_string(expected);
        }
        report(what, o);
        game::RotatorGameController* gc = game::RotatorGameController::find();
        engine::Node* box = gc && gc->CompletePnl ? gc->CompletePnl->child(0) : nullptr;
        bool last = n + 1 == game::RotatorGameController::TotalLEvels;
        // On through the celebration: next, and home after the last level.
        engine::Node* button = box ? box->findChild(last ? "HomeButton" : "NextButton") : nullptr;
        // After a failed level the button is not tried, as no celebration can be counted on.
        if (!o.passed() || !tapUi(eng, button)) {
            if (o.passed())
                report(what + " celebration",
                       Outcome{Result::Failed, 0, "its button cannot be pressed"});
            if (last) return;
            // Sets the progress by hand and reloads, so that one failed level does not keep the
            // later ones from being played.
            game::Prefs::setRotationLevel(expected);
            eng.loadSceneNow(game::kRotationScene);
            continue;
        }
        // Gives the scene change two frames to happen before the name is checked.
        idle(eng, 2);
        std::string want = last ? "Home" : game::kRotationScene;
        if (eng.scene().name() != want) {
            report(what + " celebration", Outcome{Result::Failed, 0, "it did not lead to " + want});
            // Ends the series: the next level is played in whatever scene is loaded, so a wrong
            // scene would make its result meaningless.
            return;
        }
    }
}

}  // namespace app::bot
