/*
 * Enters the UI component classes into the type registry it is handed, each under a string equal
 * to its class name.
 */
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/upright_layout.h"

namespace engine {

// A component whose describe calls t.base, as Text does with Graphic, belongs below the line that
// adds that base.
void registerUiTypes(TypeRegistry& r) {
    r.add<Canvas>("Canvas");
    r.add<Graphic>("Graphic");  // bases first: Image and Text take over its settings
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<CanvasGroup>("CanvasGroup");
    r.add<Button>("Button");
    r.add<ScrollRect>("ScrollRect");
    r.add<Slider>("Slider");
    r.add<GridLayoutGroup>("GridLayoutGroup");
    r.add<EventTrigger>("EventTrigger");
    r.add<UprightLayout>("UprightLayout");
}

}  // namespace engine
