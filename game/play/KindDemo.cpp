/*
 * Polls the level in play once a frame and, at most once per level, decides whether to act out a
 * gesture over it. update() is the gate: it starts afresh on a new level, waits for stillness,
 * asks the mechanic for a move and passes it to begin(), which starts play() as a named scheduler
 * routine. The routine's own end and stop() both go through hide(), so the showing flag, the
 * tweens and the two nodes are cleared together.
 */
#include "game/play/KindDemo.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/GlobalValues.h"

namespace game {

namespace {

constexpr const char* kRoutine = "Demo";
constexpr float kCarrySeconds = 1.1f;
constexpr float kGhostAlpha = 0.6f;
constexpr int kMostTaps = 3;

glm::vec2 at(const engine::Node& n) {
    return glm::vec2(n.position());
}

}  // namespace

std::string KindDemo::key(const Mechanic& mechanic) {
    return "KindDemo" + kindKey(mechanic);
}

void KindDemo::update() {
    if (!play_) play_ = LevelPlay::find();
    LevelPlay* play = play_.get();
    if (!play) return;
    engine::Node* level = play->levelNode.get();
    engine::Input& input = engine::app().input();
    // A change of level node, to null included, cuts off a running demo and clears the per-level
    // marks, so a touch or a wait from the last level does not count for this one.
    if (level != level_.get()) {
        stop();
        level_ = level;
        settled_ = 0;
        decided_ = false;
        touched_ = false;
    }
    if (showing_) {
        // Any touch ends it, and so does the end of the level.
        if (input.pointerPressedThisFrame() || input.pointerHeld() || !play->islvlPlaying) stop();
        return;
    }
    if (!level || decided_) return;
    if (input.pointerPressedThisFrame() || input.pointerHeld()) touched_ = true;
    // A tween on the level node or a halt in play puts the wait back to zero: the level must lie
    // still for 0.8 s in one stretch, not in total.
    if (!play->islvlPlaying || engine::app().tweens().isTweening(*level)) {
        settled_ = 0;
        return;
    }
    settled_ += engine::app().time().deltaTime;
    if (settled_ < kSettleSeconds) return;
    // Set before the checks below, so a kind already shown, a missing mechanic or an empty move
    // also uses up this level's chance and is not asked for again every frame.
    decided_ = true;
    // Already at it: the player needs no showing this time.
    if (touched_) return;
    const Mechanic* mechanic = mechanicOf(*level);
    if (!mechanic || Prefs::getInt(key(*mechanic), 0) != 0) return;
    std::optional<SolveMove> move = mechanic->demo(*level, *play);
    if (!move || !move->item) return;
    Prefs::setInt(key(*mechanic), 1);
    begin(*move);
}

void KindDemo::begin(const SolveMove& move) {
    if (!Hand) return;
    showing_ = true;
    engine::app().scheduler().start(*this, kRoutine, play(move));
}

// The move is taken by value because the routine outlives the call: the caller's move is a local
// of update(), gone by the time a wait ends.
engine::Routine KindDemo::play(SolveMove move) {
    auto& tweens = engine::app().tweens();
    for (int round = 0; round < kRounds; ++round) {
        // Handles are resolved again each round, and a missing item or hand ends the demo early,
        // still passing through hide().
        engine::Node* item = move.item.get();
        engine::Node* hand = Hand.get();
        if (!item || !hand) break;
        const glm::vec2 from = at(*item);
        engine::Node* onto = move.onto.get();
        // With no target the carry has zero length and the hand stays on the item.
        const glm::vec2 to = onto ? at(*onto) + move.offset : from;
        engine::Node* ghost = move.clicks > 0 ? nullptr : Ghost.get();
        if (ghost) {
            auto* picture = item->getComponent<engine::Image>();
            auto* copy = ghost->getComponent<engine::Image>();
            if (picture && copy) {
                copy->sprite = picture->sprite;
                // Set again each round, because the end of the round before faded the ghost to 0.
                copy->color = engine::Color(1, 1, 1, kGhostAlpha);
                // Its size at rest: the last items may still be popping in.
                ghost->setSize(item->size());
                ghost->setRotation(item->rotation());
                ghost->setPosition(glm::vec3(from, 0));
                ghost->setLocalScale(glm::vec3(1));
                ghost->setActive(true);
            } else {
                ghost = nullptr;
            }
        }
        hand->setPosition(glm::vec3(from, 0));
        hand->setLocalScale(glm::vec3(0));
        hand->setActive(true);
        tweens.scaleTo(*hand, glm::vec3(1), 0.3f).setEase(engine::Ease::Spring);
        co_await engine::WaitForSeconds(0.5);

        if (move.clicks > 0) {
            for (int tap = 0; tap < std::min(move.clicks, kMostTaps); ++tap) {
                tweens.scaleTo(*hand, glm::vec3(0.85f), 0.12f)
                    .setEase(engine::Ease::OutQuad)
                    .setLoopPingPong(1);
                co_await engine::WaitForSeconds(0.5);
            }
        } else {
            // Pressed: the hand closes a little on the item, then carries it.
            tweens.scaleTo(*hand, glm::vec3(0.9f), 0.15f);
            co_await engine::WaitForSeconds(0.2);
            tweens.moveTo(*hand, glm::vec3(to, 0), kCarrySeconds).setEase(engine::Ease::InOutCubic);
            if (ghost)
                tweens.moveTo(*ghost, glm::vec3(to, 0), kCarrySeconds)
                    .setEase(engine::Ease::InOutCubic);
            // The routine waits by the clock, not on the tween, so both must use the same length
            // for the path to start where the carry ends.
            co_await engine::WaitForSeconds(kCarrySeconds);
            // A wipe goes on along its path.
            for (glm::vec2 step : move.path) {
                // Path steps are offsets from `to`, not from each other: with `to` at (100, 50),
                // steps (20, 0) and (40, 0) lead to (120, 50) and (140, 50).
                const glm::vec3 next(to + step, 0);
                tweens.moveTo(*hand, next, 0.3f).setEase(engine::Ease::Linear);
                if (ghost) tweens.moveTo(*ghost, next, 0.3f).setEase(engine::Ease::Linear);
                co_await engine::WaitForSeconds(0.3);
            }
            tweens.scaleTo(*hand, glm::vec3(1), 0.15f);
        }
        co_await engine::WaitForSeconds(0.35);
        tweens.scaleTo(*hand, glm::vec3(0), 0.25f).setEase(engine::Ease::InQuad);
        if (ghost) tweens.alphaTo(*ghost, 0, 0.25f);
        co_await engine::WaitForSeconds(0.5);
    }
    // Not stop(): a routine does not stop itself while it runs.
    hide();
}

void KindDemo::stop() {
    // The routine goes first, so it cannot wake after hide() and bring the hand back.
    engine::app().scheduler().stop(*this, kRoutine);
    hide();
}

void KindDemo::hide() {
    showing_ = false;
    for (engine::Node* n : {Hand.get(), Ghost.get()})
        if (n) {
            engine::app().tweens().cancel(*n);
            n->setActive(false);
        }
}

void KindDemo::describe(engine::TypeBuilder<KindDemo>& t) {
    t.field("Hand", &KindDemo::Hand)
        .field("Ghost", &KindDemo::Ghost)
        .method("stop", &KindDemo::stop);
}

}  // namespace game
