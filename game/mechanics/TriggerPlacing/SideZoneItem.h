// Trigger placing: the behaviour on every item of a side-zones level.
//
// The player clears the table by pushing items to either side: an item follows the finger,
// and at its first touch of a zone named "Right" or "Left" (a 2D trigger contact found by the
// engine's physics between the item's collider and the zone's) it is counted with the drop
// sound, its name goes into the controller's `Taken`, `SetObjs` becomes the size of `Taken`, and
// it vanishes. Held, it is bigger and see-through and drawn on top; let go anywhere else it stays
// there, a little see-through, back at its place in the drawing order. Once the level has slid
// in, both zones glow twice (a "ZoneGlow" over each), so the player sees where the items go.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class LevelPlay;

inline constexpr const char* kRightZone = "Right";
inline constexpr const char* kLeftZone = "Left";

namespace sides {

// Whether the item's touch of the trigger named `zone` counts it: a zone named exactly "Right"
// or "Left", at the item's first such touch (`counted`: it has been counted before).
inline bool counts(std::string_view zone, bool counted) {
    return !counted && (zone == kRightZone || zone == kLeftZone);
}

inline constexpr double kShowZonesAfter = 2.2;   // seconds after the items are made
inline constexpr float kZoneGlowSeconds = 1.6f;  // two glows
inline constexpr float kZoneGlowAlpha = 0.55f;
inline constexpr const char* kZoneGlowName = "ZoneGlow";

}  // namespace sides

class SideZoneItem : public engine::Behaviour,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler,
                     public engine::BeginDragHandler,
                     public engine::DragHandler,
                     public engine::EndDragHandler {
  public:
    engine::Handle<engine::CanvasGroup> canvasGroup;
    engine::Handle<LevelPlay> gameController;
    std::int32_t SiblingIndex = 0;  // its place in the drawing order at the last press
    bool isTriggered = false;       // has touched a zone and been counted

    void awake() override;
    void onPointerDown(engine::PointerEventData& e) override;
    void onPointerUp(engine::PointerEventData& e) override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    void onTriggerEnter2D(engine::Collider2D& other) override;
    // The zones glow twice, unless they have already been shown.
    void showZones();
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<SideZoneItem>& t);
};

}  // namespace game
