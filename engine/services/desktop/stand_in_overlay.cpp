#include "engine/services/desktop/stand_in_overlay.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine::stand_in {

namespace {
Node* child(Node* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    Node* n = parent->addChild(name);
    n->setSizeDelta(size);
    n->setAnchoredPosition(pos);
    return n;
}
}  // namespace

// Dividing by the canvas scale turns pixels into canvas units: a 1280 x 720 window at scale 0.5 is
// 2560 x 1440 units. In Bottom mode with height 90 the node becomes 2560 x 90, its lower edge at y
// = -720.
void ScreenFit::fit() {
    Node* n = node();
    Engine* e = Engine::current();
    if (!n || !e) return;
    Canvas* canvas = n->getComponentInParent<Canvas>();
    float scale = canvas ? canvas->scaleFactor() : 1.f;
    // The whole window in canvas units, centred like the canvas itself.
    glm::vec2 screen = glm::vec2(e->screenSize()) / scale;
    glm::vec2 size = screen, pivot{0.5f, 0.5f}, pos{0, 0};
    if (mode == Mode::Bottom) {
        size.y = height;
        pivot = {0.5f, 0.f};
        pos = {0, -screen.y * 0.5f};
    } else if (mode == Mode::Top) {
        size.y = height;
        pivot = {0.5f, 1.f};
        pos = {0, screen.y * 0.5f};
    }
    // Positions above count from the centre, so the anchors must be there too. Each setter runs
    // only when its value differs, because this is called in both `update` and `lateUpdate` of
    // every frame.
    if (n->anchorMin() != glm::vec2(0.5f) || n->anchorMax() != glm::vec2(0.5f))
        n->setAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    if (n->pivot() != pivot) n->setPivot(pivot);
    if (n->sizeDelta() != size) n->setSizeDelta(size);
    if (n->anchoredPosition() != pos) n->setAnchoredPosition(pos);
}

void OverlayCard::awake() {
    engine_ = Engine::current();
    if (!engine_) return;
    // The interceptor captures a handle, not `this`, so if it is called after the component is
    // gone it finds null and lets the key through.
    Handle<OverlayCard> self = this;
    keyInterceptor_ = engine_->input().addKeyInterceptor([self](Key key) {
        OverlayCard* card = self.get();
        if (!card || (key != Key::Escape && key != Key::Back)) return false;
        // A card closing this frame still shows: a second press is its too, and does nothing.
        if (!card->closed_ && card->onBack) card->onBack();
        return true;
    });
}

// With the default fade of 0.15 s, alpha is 0.2 after 0.03 s and stays at 1 from 0.15 s on; a fade
// of 0 shows the card at the first update. `onTick` comes last because it may close the card.
void OverlayCard::update() {
    Engine* e = Engine::current();
    if (!e || closed_) return;
    float dt = e->time().unscaledDeltaTime;
    if (auto* group = node()->getComponent<CanvasGroup>()) {
        shown_ += dt;
        group->alpha = fadeSeconds > 0 ? std::clamp(shown_ / fadeSeconds, 0.f, 1.f) : 1.f;
    }
    if (onTick) onTick(dt);
}

// The flag is set before the node is destroyed, so `onDestroy` finds it and stays silent. A second
// call does nothing.
void OverlayCard::close() {
    if (closed_) return;
    closed_ = true;
    if (node()) node()->destroy();
}

void OverlayCard::onDestroy() {
    // `engine_` is only compared until it proves to be the current engine; a pointer to one that
    // has ended is never followed.
    if (engine_ && engine_ == Engine::current())
        engine_->input().removeKeyInterceptor(keyInterceptor_);
    engine_ = nullptr;
    if (closed_) return;
    closed_ = true;
    // `closed_` is already true here, so an owner that calls `close` from its callback gets a
    // no-op. Moving the callback into a local keeps it alive while it runs.
    if (auto gone = std::move(onGone)) gone();
}

Node* makeRoot(const std::string& name, int sortingOrder) {
    Node* root = app().keepAliveScene().createRoot(name);
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    // The stand-ins cover the whole window, the banner's strip and the letterbox bands too.
    canvas->clearOfBanner = false;
    canvas->clipToReference = false;
    canvas->refresh();
    return root;
}

Image* image(Node* parent, const std::string& name, const std::string& sprite, glm::vec2 pos,
             glm::vec2 size, Color fallback) {
    Node* n = child(parent, name, pos, size);
    auto* img = n->addComponent<Image>();
    img->sprite = sprite.empty() ? nullptr : app().resources().sprite(sprite);
    // A found sprite is shown untinted and `fallback` is dropped. A caller that wants a tint has
    // to set the colour afterwards, as `makeCard` does for the dim.
    img->color = img->sprite ? Color::white() : fallback;
    return img;
}

Text* label(Node* parent, const std::string& name, const std::string& text, glm::vec2 pos,
            glm::vec2 size, float fontSize, Color color, bool bold, TextAlign align) {
    Node* n = child(parent, name, pos, size);
    auto* t = n->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->alignment = align;
    return t;
}

Button* button(Node* parent, const std::string& name, const std::string& sprite,
               const std::string& text, glm::vec2 pos, glm::vec2 size, Color fallback,
               std::function<void()> onClick) {
    Image* face = image(parent, name, sprite, pos, size, fallback);
    auto* b = face->node()->addComponent<Button>();
    // An empty `onClick` adds no listener. The label is inset from the face: a 360 x 120 button
    // gets a 320 x 90 label.
    if (onClick) b->addListener(std::move(onClick));
    // The wide buttons' face is their top 128 units: the label sits a little above the middle.
    if (!text.empty())
        label(face->node(), "Label", text, {0, 6}, {size.x - 40, size.y - 30}, 52, Color::white(),
              true);
    return b;
}

Node* makeCard(Node* root, const std::string& name, Node*& panel, Color backdrop) {
    Node* card = child(root, name, {0, 0}, {1920, 1080});
    auto* group = card->addComponent<CanvasGroup>();
    // The card starts invisible and `OverlayCard::update` raises the alpha. Owners fetch that
    // component from the returned node to set their callbacks.
    group->alpha = 0;
    card->addComponent<OverlayCard>();
    Image* dim = image(card, "Dim", "ui/dim", {0, 0}, {1920, 1080}, Color::white());
    dim->color = backdrop;  // the white square, tinted
    dim->node()->addComponent<ScreenFit>();
    panel = image(card, "Panel", "ui/panel_large", {0, 0}, {1200, 800}, palette::cream)->node();
    return card;
}

// `most` is compared with bytes, and the ellipsis adds three more. Cutting "naïve" at 3 would
// split the two-byte "ï", so the cut moves back to 2 and gives "na…".
std::string shortened(const std::string& text, std::size_t most) {
    if (text.size() <= most) return text;
    std::size_t cut = most;
    // Back up to the start of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "\xE2\x80\xA6";
}

}  // namespace engine::stand_in
