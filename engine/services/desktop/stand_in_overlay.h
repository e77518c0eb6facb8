// The desktop stand-ins' overlay: ordinary UI nodes (canvas, images, texts, buttons) built by
// code on keep-alive roots, so they are drawn by the normal render pass, clicked through the
// normal event system and survive scene loads.
//
// A stand-in card is a full-screen dim that catches every pointer event, with a panel on it.
// `ScreenFit` keeps a node over the whole window (or along its bottom or top edge) whatever the
// window's shape, also beyond the canvas's reference area. `OverlayCard` fades a card in on
// real time (game time may be paused behind it), ticks its owner every frame and tells the
// owner when the card disappears without being closed. While it shows, the back key (Escape)
// is the card's: `onBack` runs, and the press is consumed so the game under the card never sees
// it. Internal to the desktop services.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/draw_list.h"

namespace engine {

class Engine;
class Node;
class Text;
class Button;
class Image;

namespace stand_in {

// The UI kit's palette (docs/art.md).
namespace palette {
constexpr Color ink{0x3B / 255.f, 0x33 / 255.f, 0x55 / 255.f};
constexpr Color cream{0xFF / 255.f, 0xF7 / 255.f, 0xE8 / 255.f};
constexpr Color well{0xF6 / 255.f, 0xE7 / 255.f, 0xCC / 255.f};
constexpr Color sun{0xFF / 255.f, 0xCB / 255.f, 0x3D / 255.f};
constexpr Color sky{0x4D / 255.f, 0xB6 / 255.f, 0xF5 / 255.f};
constexpr Color leaf{0x62 / 255.f, 0xCC / 255.f, 0x5B / 255.f};
constexpr Color coral{0xFF / 255.f, 0x6F / 255.f, 0x6F / 255.f};
constexpr Color dim{0, 0, 0, 0.6f};
// Behind a full-screen ad: it takes the whole screen, as a real one does, so nothing of the
// game (a loading bar, a panel) shows around the card.
constexpr Color adScreen{0x2A / 255.f, 0x24 / 255.f, 0x3D / 255.f};
}  // namespace palette

class ScreenFit : public Behaviour {
  public:
    enum class Mode { Cover, Bottom, Top };
    Mode mode = Mode::Cover;
    float height = 90;  // canvas units, for Bottom and Top

    void fit();  // now; also every frame
    void awake() override { fit(); }
    void update() override { fit(); }
    void lateUpdate() override { fit(); }
};

class OverlayCard : public Behaviour {
  public:
    float fadeSeconds = 0.15f;
    std::function<void(float realSeconds)> onTick;  // every frame, on real time
    std::function<void()> onGone;                   // destroyed by anything but `close`
    std::function<void()> onBack;                   // the back key while the card shows

    void close();  // the owner is done with it: goes at the end of the frame, quietly
    bool closed() const { return closed_; }

    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    float shown_ = 0;
    bool closed_ = false;
    Engine* engine_ = nullptr;  // whose input holds the interceptor
    int keyInterceptor_ = 0;
};

// A keep-alive root with an overlay canvas drawn above the game's (`sortingOrder`).
Node* makeRoot(const std::string& name, int sortingOrder);

// An image of the UI kit's sprite `sprite`; without that sprite, a plain quad of `fallback`.
Image* image(Node* parent, const std::string& name, const std::string& sprite, glm::vec2 pos,
             glm::vec2 size, Color fallback = Color::white());
Text* label(Node* parent, const std::string& name, const std::string& text, glm::vec2 pos,
            glm::vec2 size, float fontSize, Color color, bool bold = false,
            TextAlign align = TextAlign::MiddleCenter);
// A button on the sprite, with an optional white label; `onClick` runs on a click.
Button* button(Node* parent, const std::string& name, const std::string& sprite,
               const std::string& text, glm::vec2 pos, glm::vec2 size, Color fallback,
               std::function<void()> onClick);

// A full-screen card under `root`: a backdrop of `backdrop` (the dim by default) that catches
// every pointer event, and a large panel.
// Returns the card's node; `panel` gets the panel (1200 x 800 canvas units, centred), whose
// content well spans y = -340 to 300 below its title.
Node* makeCard(Node* root, const std::string& name, Node*& panel, Color backdrop = palette::dim);
// Where a card's main button sits: at the foot of the well, inside it.
constexpr glm::vec2 kCardButtonPos{0, -255};
constexpr glm::vec2 kCardButtonSize{360, 120};

// At most `most` characters of `text` (cut at a character boundary, with an ellipsis), so
// outside text cannot flood a card.
std::string shortened(const std::string& text, std::size_t most);

}  // namespace stand_in
}  // namespace engine
