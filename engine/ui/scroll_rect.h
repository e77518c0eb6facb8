// Scroll views: a content node moved inside a viewport by dragging.
//
// The content's bounds are measured in the viewport's space. `horizontalNormalizedPosition` is
// 0 with the content's left edge at the viewport's left and 1 with its right edge at the
// viewport's right (content narrower than the viewport counts as viewport-wide). A drag moves the
// content with the pointer; on release it goes on with its velocity, slowing by
// `decelerationRate` per second (inertia). Beyond its bounds the content is pulled back
// (Elastic: a spring with `elasticity` seconds of smoothing, and a rubber-band feel while
// dragged) or held inside (Clamped).
//
// The mouse wheel scrolls the view under the pointer (a panel above it takes the wheel
// instead): each notch gives the content a push of `scrollSensitivity` units, which then glides
// out with the inertia, so the wheel feels as smooth as a flick. On a view that scrolls only
// sideways the vertical wheel scrolls it sideways (down shows what lies to the right).
//
// A scroll never clicks what it moves: a drag already disqualifies the click, and a press that
// stops a moving content (a flick still gliding, an elastic end settling) is only that stop.
//
// The children of the scroll view's node (the content, when the scroll view sits on its
// viewport) are drawn only inside the viewport's rectangle: a child half out is cut at the edge,
// and a press beyond that rectangle reaches none of them (it goes to what lies under the view).
// With `softEdge` above 0 the content's children also fade out as they near the view's edges
// along the scrolling axes (alpha 1 at `softEdge` units inside, 0 with their centre on the edge),
// and stop taking the pointer once less than half seen. Each child fades through a CanvasGroup
// of its own.
//
// The content may be moved from outside (a paging tween): a position change the scroll view did
// not make stops its inertia, and only the bounds rule applies to it. The content's grid layout
// is brought up to date before the bounds are read. Real time drives it, not game time.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"
#include "engine/input/raycast.h"
#include "engine/render/drawable.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

inline const EnumTable& enumTable(MovementType*) {
    static const EnumTable t{{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}};
    return t;
}

class ScrollRect : public Behaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ChildClip,
                   public RaycastClip {
  public:
    Handle<Node> content;
    Handle<Node> viewport;  // null: the scroll view's own node
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 120;  // units of travel per wheel notch
    float softEdge = 0;             // fade distance of the children at the edges; 0: none
    // Slower than this (units per second) the content counts as at rest for a press.
    static constexpr float kRestSpeed = 40;

    // 0..1; setting moves the content at once and stops its movement (values are held in 0..1).
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;  // 0 bottom, 1 top
    void setVerticalNormalizedPosition(float value);

    glm::vec2 velocity() const { return velocity_; }  // viewport units per second
    bool isDragging() const { return dragging_; }
    void stopMovement() { velocity_ = {0, 0}; }

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void lateUpdate() override;
    bool childClip(const DrawContext& ctx, glm::vec2& min, glm::vec2& max) const override;
    bool clipsChildrenAt(glm::vec2 screen) const override;
    void onDisable() override;

    static void describe(TypeBuilder<ScrollRect>& t);

  private:
    Node* view() const;
    // The view's rectangle on the screen (its bounds there, should it be turned).
    bool viewBounds(const glm::mat4& worldToScreen, glm::vec2& min, glm::vec2& max) const;
    void ensureLayout() const;
    Rect contentBounds() const;  // in the viewport's space, widened to the viewport's size
    glm::vec2 contentPosition() const;
    void setContentPosition(glm::vec2 p, glm::bvec2 axes);
    void takeWheel();
    void fadeEdges();
    bool underPointer(glm::vec2 screen) const;
    glm::vec2 offsetFor(glm::vec2 delta) const;  // what brings the moved content back in bounds
    float normalized(int axis) const;
    void setNormalized(int axis, float value);

    bool dragging_ = false;
    glm::vec2 velocity_{0, 0};
    glm::vec2 pointerStart_{0, 0}, contentStart_{0, 0};
    glm::vec2 prevPosition_{0, 0};
    glm::vec2 lastSet_{0, 0};
    bool haveLast_ = false;
};

// Unity-style critically damped spring toward `target` (also used by tests).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace engine
