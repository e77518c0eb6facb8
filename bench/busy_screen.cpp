/*
 * Lays out a dense scene whose positions, sprites, tweens and texts follow from loop indices, so
 * two runs build the same screen. Panels come first, because icons and labels are then dealt out
 * to them by index modulo kGroups. The scene goes into an engine the caller has already made, with
 * benchConfig supplying its folders. freshStart deletes the data folder, so it belongs before an
 * engine is created on that config.
 */
#include "bench/busy_screen.h"

#include <array>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/engine_config.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// A score or a timer: a text that changes every frame.
class Counter : public engine::Behaviour {
  public:
    engine::Handle<engine::Text> label;
    void update() override {
        // The count advances only while the label still exists.
        if (auto* t = label.get()) t->text = std::to_string(++count_);
    }

  private:
    int count_ = 0;
};

// Keep the declared size equal to the number of names: a missing entry would be a null pointer,
// which the string concatenation below cannot take.
const std::array<const char*, 26> kItems = {
    "apple", "ball",     "banana", "book", "car",   "clock", "comb",   "cup",       "duck",
    "fork",  "glasses",  "hat",    "key",  "knife", "lamp",  "pencil", "phone",     "plant",
    "plate", "scissors", "shirt",  "shoe", "sock",  "spoon", "teddy",  "toothbrush"};
const std::array<const char*, 10> kButtons = {
    "button_back", "button_close", "button_hint", "button_home",   "button_like",
    "button_next", "button_play",  "button_rate", "button_replay", "button_settings"};

engine::Node* child(engine::Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    engine::Node* n = parent.addChild(name);
    n->setSizeDelta(size);
    n->setAnchoredPosition(pos);
    return n;
}

}  // namespace

engine::EngineConfig benchConfig(const std::string& tag) {
    engine::EngineConfig config;
    // Different tags give different folders, so clearing one leaves the others alone.
    config.dataDir = fs::temp_directory_path() / ("neatly-" + tag);
    config.assetRoots = {NEATLY_ASSET_DIR, NEATLY_GENERATED_DIR};
    return config;
}

void freshStart(const engine::EngineConfig& config) {
    std::error_code ec;
    // With the error code a missing folder or a failed removal does not throw; the result is
    // ignored.
    fs::remove_all(config.dataDir, ec);
    engine::registry().resetStatics();
}

void buildBusyScreen(engine::Engine& eng) {
    engine::Resources& res = eng.resources();
    engine::Node* canvas = eng.scene().createRoot("Canvas");
    canvas->addComponent<engine::Canvas>();

    engine::Node* back = child(*canvas, "Backdrop", {0, 0}, {1920, 1080});
    auto* backImage = back->addComponent<engine::Image>();
    backImage->sprite = res.sprite("ui/backdrop_room");
    backImage->raycastTarget = false;

    // Ten panels, five by two, each a canvas group with its picture, a title and four numbers.
    std::array<engine::Node*, kGroups> panels{};
    for (int g = 0; g < kGroups; ++g) {
        // Columns are 384 apart and panels 360 wide, leaving gaps of 24. Panel 7 lands at (0,
        // -260).
        glm::vec2 pos{-768 + (g % 5) * 384.f, g < 5 ? 260.f : -260.f};
        engine::Node* p = child(*canvas, "Panel " + std::to_string(g), pos, {360, 500});
        auto* group = p->addComponent<engine::CanvasGroup>();
        if (g == 7 || g == 8) group->alpha = 0.85f;  // fading in
        if (g == 9) group->blocksRaycasts = false;   // a held item lets rays by
        auto* picture = p->addComponent<engine::Image>();
        picture->sprite = res.sprite("ui/panel_small");
        panels[g] = p;
    }

    // 289 items and buttons spread over the panels, overlapping as on a messy table.
    const int icons = kImages - 1 - kGroups;
    int tweens = 0;
    for (int i = 0; i < icons; ++i) {
        engine::Node& panel = *panels[i % kGroups];
        // The slot within the panel, five to a row. Icon 47 goes to panel 7, slot 4, at (150,
        // 170); steps of 75 under 96-wide icons make neighbours overlap.
        int k = i / kGroups;
        glm::vec2 pos{-150 + (k % 5) * 75.f, 170 - (k / 5) * 75.f};
        engine::Node* n = child(panel, "Icon " + std::to_string(i), pos, {96, 96});
        auto* image = n->addComponent<engine::Image>();
        if (i % 3 == 0) {
            image->sprite = res.sprite(std::string("ui/") + kButtons[i % kButtons.size()]);
            n->addComponent<engine::Button>();
        } else {
            image->sprite = res.sprite(std::string("items/") + kItems[i % kItems.size()]);
            image->preserveAspect = true;
            image->alphaHitTestMinimumThreshold = 0.5f;
        }
        // Tilts run from -24 to 24 degrees: icon 21 gets -12, icon 7 gets 0.
        if (i % 7 == 0) n->setLocalEulerAngles({0, 0, 12.f * (i % 5) - 24.f});
        // Even icons take tweens until kTweens is reached, here icons 0 to 198, alternating scale
        // and move. Durations from 0.6 to 1 second keep them out of step.
        if (tweens < kTweens && i % 2 == 0) {
            float seconds = 0.6f + 0.05f * (i % 9);
            if (tweens % 2 == 0)
                eng.tweens().scaleTo(*n, 1.15f, seconds).setLoopPingPong();
            else
                eng.tweens().moveAnchoredBy(*n, {0, 20}, seconds).setLoopPingPong();
            ++tweens;
        }
    }

    for (int t = 0; t < kTexts; ++t) {
        engine::Node& panel = *panels[t % kGroups];
        int k = t / kGroups;
        bool title = k == 0;
        // Slots 1 to 4 sit at x -120, -40, 40 and 120. Label 23 is slot 2 of panel 3, at x -40,
        // reading 223.
        glm::vec2 pos = title ? glm::vec2(0, 215) : glm::vec2(-120 + (k - 1) * 80.f, -210);
        glm::vec2 size = title ? glm::vec2(320, 60) : glm::vec2(80, 50);
        engine::Node* n = child(panel, "Label " + std::to_string(t), pos, size);
        auto* text = n->addComponent<engine::Text>();
        text->text = title ? "Level " + std::to_string(t + 1) : std::to_string(k * 100 + t);
        text->fontSize = title ? 44 : 32;
        text->bold = title;
        text->color = {0.23f, 0.2f, 0.33f, 1};
        // The last kCounters labels, 45 to 49, count; their first update replaces the number set
        // above.
        if (t >= kTexts - kCounters) n->addComponent<Counter>()->label = text;
    }
}

glm::vec2 walkPoint(int step) {
    // A Weyl sequence: covers the screen evenly, the same every run.
    double u = step * 0.6180339887498949, v = step * 0.7548776662466927;
    // Subtracting the whole part keeps the fraction, which is scaled to 1920 by 1080: step 1 gives
    // about (1187, 815). Steps must not be negative, or the points fall off the screen.
    return {static_cast<float>((u - static_cast<long>(u)) * 1920),
            static_cast<float>((v - static_cast<long>(v)) * 1080)};
}

}  // namespace bench
