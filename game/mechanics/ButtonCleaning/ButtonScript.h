// Cleaning in stages: the behaviour on every button of a button-cleaning level.
//
// The player drags the tool (an item carrying DragSorting) over the buttons. Each entry of the
// dragged tool into a button shakes the tool and shows the button's next, cleaner picture from
// the level's ButtonCleaning; one more entry once it shows the cleanest picture counts it, once,
// with the drop sound and a little hop. Entries of a tool that is pressed but not yet dragged,
// of anything else, or of a bare pointer change nothing. A button that starts at stage 1 shows
// stage 2 at its first entry, so every entry shows.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace game {

class ButtonCleaning;
class LevelPlay;

namespace buttons {

// What one entry of the dragged tool does to a button about to show stage `index` of its
// `stages` pictures.
enum class Entry {
    NextStage,  // the next, cleaner picture shows
    Counted,    // it shows the cleanest already: counted, once
    Nothing,    // counted before
};
inline Entry entry(int index, int stages, bool completed) {
    if (index < stages) return Entry::NextStage;
    return completed ? Entry::Nothing : Entry::Counted;
}
// Entries of the dragged tool still needed to count it.
inline int entriesLeft(int index, int stages, bool completed) {
    return completed ? 0 : std::max(0, stages - index) + 1;
}

}  // namespace buttons

class ButtonScript : public engine::Behaviour, public engine::PointerEnterHandler {
  public:
    std::int32_t index = 1;  // the stage shown at the next entry
    engine::Handle<engine::Image> img;
    engine::Handle<LevelPlay> gameController;
    engine::Handle<ButtonCleaning> buttonCleaning;
    bool isCompleted = false;
    bool isDragging = false;  // whether the tool was dragged at the last entry

    // Entries of the dragged tool this button still needs to count.
    int entriesLeft();

    void awake() override;
    void onPointerEnter(engine::PointerEventData& e) override;
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<ButtonScript>& t);

  private:
    ButtonCleaning* stages();
};

}  // namespace game
