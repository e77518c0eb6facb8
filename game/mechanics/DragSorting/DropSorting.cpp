/*
 * Takes sorted items into a bin and gives each its own place on the pile. Drops, and the calls
 * DragSorting makes itself, all go through take, whose final renaming keeps one release from being
 * counted twice. That name also marks which pile entries still hold their spot.
 */
#include "game/mechanics/DragSorting/DropSorting.h"

#include <algorithm>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/DragSorting/DragSorting.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/SoundsManager.h"

namespace game {

// The table gives the spot and each full round of eight adds 16 to the height: k = 9 uses entry 1,
// (-34, 8) at -9 degrees, raised to y = 24. k must not be negative.
sorting::PileSpot sorting::pileSpot(int k) {
    static constexpr PileSpot kSpots[] = {{{0, 0}, 0},     {{-34, 8}, -9}, {{34, 12}, 8},
                                          {{-14, 24}, 5},  {{18, 30}, -6}, {{-40, 34}, 11},
                                          {{40, 38}, -10}, {{0, 44}, 3}};
    constexpr int n = int(std::size(kSpots));
    PileSpot spot = kSpots[k % n];
    // Past the table the pile goes on growing upwards.
    spot.at.y += float(k / n) * 16;
    return spot;
}

void DropSorting::awake() {
    gameController = LevelPlay::find();
    if (hitsOnlyOpaque) held::hitOnlyOpaque(*node(), "DropSorting");
}

void DropSorting::onDrop(engine::PointerEventData& e) {
    if (engine::Node* item = e.pointerDrag.get()) take(*item);
}

void DropSorting::take(engine::Node& item) {
    if (!sorting::binTakes(name(), item.name())) return;
    auto* drag = item.getComponent<DragSorting>();
    if (!drag) return;
    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    const sorting::PileSpot spot = freeSpot(item);
    item.setRotation(node()->rotation());
    item.setLocalEulerAngles(item.localEulerAngles() + glm::vec3(0, 0, spot.degrees));
    item.setAsFirstSibling();
    if (auto* group = drag->canvasGroup.get()) group->alpha = 1;
    // The spot is in the bin's own units, so it follows the bin's scale and turn; the depth is the
    // bin's own.
    glm::vec3 to = node()->transformPoint(glm::vec3(spot.at, 0));
    to.z = node()->position().z;
    engine::app().tweens().moveTo(item, to, 0.5f).setEase(engine::Ease::Spring);

    LevelPlay* gc = gameController.get();
    if (!gc) return;
    // The kind must be stored before the renaming overwrites it. Without a controller the item
    // still glides in but keeps its kind's name.
    gc->Taken.push_back(item.name());
    item.setName(kPlacedName);
    gc->setSetObjs(static_cast<std::int32_t>(gc->Taken.size()));
}

sorting::PileSpot DropSorting::freeSpot(engine::Node& item) {
    // Spots are held from the drop on, so two items dropped in quick succession never share one;
    // an item taken back (renamed to its kind) frees its spot.
    std::erase_if(pile_, [&](const auto& entry) {
        const engine::Node* n = entry.first.get();
        // The item's own old entry goes as well, so taking it in again never leaves it holding two
        // spots.
        return !n || n == &item || n->name() != kPlacedName;
    });
    // Finds the lowest free number: with 0 and 2 held, the next item gets 1.
    int k = 0;
    while (std::any_of(pile_.begin(), pile_.end(), [k](const auto& e) { return e.second == k; }))
        ++k;
    pile_.emplace_back(&item, k);
    return sorting::pileSpot(k);
}

void DropSorting::describe(engine::TypeBuilder<DropSorting>& t) {
    // SortingGenerator.cpp writes this key with the same spelling, so the two must change
    // together.
    t.field("isTrancsperancy", &DropSorting::hitsOnlyOpaque)
        .field("gameController", &DropSorting::gameController);
}

}  // namespace game
