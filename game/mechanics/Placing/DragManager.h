// Drag to place: the behaviour on every loose item of a placing level.
//
// The player presses an item, drags it across the level's canvas and lets go over a target
// (`Dropitem`) of the same name, which snaps and counts it. The item lifts while held (scale
// 1.1, alpha 0.75, drawn above its siblings, pointer rays passing through so the target under it
// receives the drop) and settles on release tilted by -10, +10, -10, ... degrees from its rest
// angle. While it is dragged, its reference object (the child named like it in the matching
// group of the level's `LevelReference`) is shown.
//
// `Placing` levels: any order; a press on a placed item takes it back (its name leaves `Taken`).
// `Sequence` levels: item names are decimal numbers placed in ascending order from the
// controller's `sequenceTack`; only the item placed last can be taken back, and a press on an
// earlier one is blocked until its release (`SeqPlaced`).
//
// A drop is decided by the places under the pointer, seen through loose items lying on them: let
// go over its own place, an item is placed even when the ray met another item first. A refused
// move answers (MoveFeedback.h): let go on a place that does not take it, the item plays the
// wrong sound, wiggles and glides off to the nearest spot clear of every place
// (held::glideOff), so it never looks placed nor hides a place; this gesture is reported to the
// controller once (`WrongMove`), for the level's stars. In a Sequence level a press on an item
// whose turn has not come wiggles it with the wrong sound (it can still be moved) and the next
// item glows; that costs no star. Let go where there is no place, an item stays where it is.
//
// Everything is ignored while the controller's `islvlPlaying` is false (tutorial, completion).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"
#include "game/mechanics/CanvasDragItem.h"

namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

namespace game {

class LevelPlay;
class Dropitem;

// An item name read as a Sequence number: the whole name a decimal integer ("0", "12", "-3"),
// nothing else ("", "1a", " 1", "+1", out of range).
std::optional<std::int32_t> sequenceNumber(std::string_view name);

class DragManager : public CanvasDragItem {
  public:
    // Settings and the shared state: CanvasDragItem.h. `SiblingIndex` is also read by Dropitem.
    bool SeqPlaced = false;  // the current press is blocked (Sequence levels)

    // Takes one occurrence of the item's name out of the controller's `Taken`, if there is one.
    void RemovingItem();

    // The reference object shown while the item is dragged, or null (no reference layer, no
    // group at the parent's index, no child of the item's name).
    engine::Node* referenceObject() const;

    // The level refused this item's move: reported once per gesture, the item answers.
    void refused();
    // In a Sequence level, the item whose number is the controller's `sequenceTack`, or null.
    engine::Node* nextInOrder() const;
    bool isPlaced() const;  // its name is in the controller's `Taken`
    // Every place of the level, shown or hidden.
    std::vector<engine::Node*> places() const;
    // The places whose rectangles hold the screen point, shown or hidden.
    std::vector<Dropitem*> placesUnder(glm::vec2 screen) const;

    void awake() override;
    void onPointerDown(engine::PointerEventData& e) override;
    void onPointerUp(engine::PointerEventData& e) override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;

    static void describe(engine::TypeBuilder<DragManager>& t);

  private:
    bool isSequence() const;

    engine::Handle<engine::Node> shownReference_;  // what this drag's begin made visible
    bool mistakeReported_ = false;                 // this gesture was counted as a wrong move
    bool blocked_ = true;  // this gesture did not lift the item (blocked, or not playing)
};

}  // namespace game
