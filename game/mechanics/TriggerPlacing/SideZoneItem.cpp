/*
 * Lets the player push an item off the table into a side zone, and shows where the zones are.
 * awake finds the item's canvas group and the level's controller and schedules showZones; the
 * pointer handlers lift, move and settle the item; the trigger contact counts it and destroys it.
 * A press stores the place in the drawing order that both release handlers put back, so a press
 * has to come before them.
 */
#include "game/mechanics/TriggerPlacing/SideZoneItem.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"
#include "engine/physics/collider2d.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/Mechanic.h"
#include "game/state/SoundsManager.h"

namespace game {

void SideZoneItem::awake() {
    canvasGroup = held::ownGroup(*node(), "Testingtrigger");
    gameController = LevelPlay::find();
    // Once the level has slid in, its zones show where the items go.
    engine::app().scheduler().invoke(*this, "showZones", sides::kShowZonesAfter);
}

void SideZoneItem::showZones() {
    engine::Node* level = gameController ? gameController->levelNode.get() : nullptr;
    if (!level) return;
    std::vector<engine::Node*> colliders;
    collect<engine::Collider2D>(*level, colliders);
    auto& tweens = engine::app().tweens();
    // The zones are found by name among the nodes with a collider, the same names that
    // sides::counts accepts.
    for (engine::Node* zone : colliders) {
        if (zone->name() != kRightZone && zone->name() != kLeftZone) continue;
        // Every item asks; the first one shows them.
        if (zone->findChild(sides::kZoneGlowName)) continue;
        auto* picture = zone->getComponent<engine::Image>();
        engine::Node* glow = zone->addChild(sides::kZoneGlowName);
        glow->setSize(zone->size());
        auto* image = glow->addComponent<engine::Image>();
        image->sprite = picture ? picture->sprite : nullptr;
        // The glow starts invisible and rises to 0.55. One leg lasts 1.6 / 4 = 0.4 s, so out and
        // back twice fills the 1.6 s.
        image->color = engine::Color(1, 1, 1, 0);
        image->raycastTarget = false;
        // The tween may outlast the level, so the callback holds a handle and checks it instead of
        // keeping a raw pointer.
        engine::Handle<engine::Node> shown(glow);
        tweens.alphaTo(*glow, sides::kZoneGlowAlpha, sides::kZoneGlowSeconds / 4)
            .setEase(engine::Ease::InOutQuad)
            .setLoopPingPong(2)
            .setOnComplete([shown] {
                if (engine::Node* n = shown.get()) n->setActive(false);
            });
        tweens.punchScale(*glow, glm::vec3(0.05f), sides::kZoneGlowSeconds / 2);
    }
}

void SideZoneItem::onPointerDown(engine::PointerEventData&) {
    if (SoundsManager* s = SoundsManager::controller.get()) s->PickSound();
    engine::Node* self = node();
    held::lift(*self, canvasGroup.get(), 0.55f, glm::vec3(1.1f));
    // Read before the move to the end, or the release would put the item back last instead of in
    // its old place.
    SiblingIndex = self->siblingIndex();
    self->setAsLastSibling();
    self->setLocalEulerAngles(glm::vec3(0));
}

void SideZoneItem::onBeginDrag(engine::PointerEventData&) {
    // Passing the current scale changes the opacity for the drag without asking for a new size.
    held::lift(*node(), canvasGroup.get(), 0.5f, node()->localScale());
}

void SideZoneItem::onDrag(engine::PointerEventData& e) {
    held::followPointer(*node(), e.position);
}

void SideZoneItem::onPointerUp(engine::PointerEventData&) {
    engine::Node* self = node();
    self->setSiblingIndex(SiblingIndex);
    held::settle(*self, canvasGroup.get(), 0.75f, glm::vec3(1));
}

void SideZoneItem::onEndDrag(engine::PointerEventData&) {
    engine::Node* self = node();
    // A drag's end and the pointer's release may both come; each restores the same stored index,
    // so the second changes nothing in the order.
    self->setSiblingIndex(SiblingIndex);
    held::settle(*self, canvasGroup.get(), 0.75f, self->localScale());
}

void SideZoneItem::onTriggerEnter2D(engine::Collider2D& other) {
    if (!sides::counts(other.node()->name(), isTriggered)) return;
    // Set before the destroy, so a further contact reported for this item is turned away by
    // sides::counts and its name enters Taken once.
    isTriggered = true;
    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    if (LevelPlay* gc = gameController.get()) {
        gc->Taken.push_back(name());
        gc->setSetObjs(static_cast<std::int32_t>(gc->Taken.size()));
    }
    node()->destroy();
}

void SideZoneItem::describe(engine::TypeBuilder<SideZoneItem>& t) {
    // awake schedules showZones by this string, so the two must stay the same.
    t.method("showZones", &SideZoneItem::showZones)
        .field("canvasGroup", &SideZoneItem::canvasGroup)
        .field("gameController", &SideZoneItem::gameController)
        .field("SiblingIndex", &SideZoneItem::SiblingIndex)
        .field("isTriggered", &SideZoneItem::isTriggered);
}

}  // namespace game
