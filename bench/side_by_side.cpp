// A benchmark scene built the same way in any engine, to compare them on the same work:
//
//   a 1280x720 screen, a plain background and a title;
//   34 level cells (120x120, three shared pictures, a number in a bold 40 px font) in a
//   horizontal scroll view whose 1200x200 viewport shows about ten of a 4.6k px strip, scrolled
//   back and forth with a 5 s period; each cell scales from 0 to 1 over 1 s with a back-out ease;
//   30 80x80 items with their own pictures, each tweening A->B->A (0.6-1.6 s each way, in-out
//   sine) between random points;
//   600 frames at a fixed 60 Hz, drawn by the software renderer.
//
// It prints start-up to the first drawn frame (from main, so without the dynamic linker), the
// median frame (engine work + drawing) and the median engine work (update and draw list), and
// checks itself: every cell at scale 1, every item moved 20 px or more, the strip scrolled
// 1000 px or more. Exit status 1 when a check fails. With --window the frames go to a 1280x720
// window (the renderer the game would choose, no vsync) and are presented, as another engine
// shows them; start-up is then to the first present. Peak memory: /usr/bin/time -f %M.
// Usage: neatly_side_by_side [--window] [LAST_FRAME.png]
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/busy_screen.h"
#include "engine/assets/resources.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/renderer_choice.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/engine_config.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/backend.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace {

using clk = std::chrono::steady_clock;
const clk::time_point g_start = clk::now();

constexpr glm::ivec2 kScreen{1280, 720};
constexpr int kCells = 34;
constexpr float kCell = 120, kGap = 16;  // 34 x 136 = 4624 px of strip
constexpr int kItems = 30;
constexpr int kFrames = 600;
constexpr float kDt = 1.f / 60;
constexpr float kScrollPeriod = 5;

const std::array<const char*, kItems> kItemPictures = {
    "apple",      "backpack", "ball",       "banana",     "book",      "bowl",
    "calculator", "car",      "clock",      "comb",       "crayon",    "cup",
    "drum",       "duck",     "eraser",     "flower_pot", "football",  "fork",
    "glasses",    "glove",    "glue_stick", "guitar",     "hairbrush", "hat",
    "headphones", "kettle",   "key",        "knife",      "lamp",      "maracas"};

double ms(clk::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Scrolls its view back and forth: 0 -> 1 -> 0 of the normalised position every period.
class Scroller : public engine::Behaviour {
  public:
    engine::Handle<engine::ScrollRect> view;
    void update() override {
        t_ += kDt;
        if (auto* v = view.get())
            v->setHorizontalNormalizedPosition(0.5f -
                                               0.5f * std::cos(6.2831853f * t_ / kScrollPeriod));
    }

  private:
    float t_ = 0;
};

engine::Node* child(engine::Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    engine::Node* n = parent.addChild(name);
    n->setSizeDelta(size);
    n->setAnchoredPosition(pos);
    return n;
}

struct Scene {
    engine::Node* content = nullptr;
    std::vector<engine::Node*> cells, items;
    std::vector<glm::vec2> itemStart;
};

Scene build(engine::Engine& eng) {
    Scene s;
    engine::Resources& res = eng.resources();
    engine::Node* canvas = eng.scene().createRoot("Canvas");
    canvas->addComponent<engine::Canvas>()->referenceResolution = glm::vec2(kScreen);

    engine::Node* back = child(*canvas, "Background", {0, 0}, glm::vec2(kScreen));
    auto* plain = back->addComponent<engine::Image>();
    plain->color = {0.96f, 0.93f, 0.86f, 1};
    plain->raycastTarget = false;
    auto* title = child(*canvas, "Title", {0, 300}, {800, 80})->addComponent<engine::Text>();
    title->text = "Side by side";
    title->fontSize = 56;
    title->bold = true;
    title->color = {0.23f, 0.2f, 0.33f, 1};

    engine::Node* viewport = child(*canvas, "Viewport", {0, 80}, {1200, 200});
    viewport->addComponent<engine::Image>()->color = {0.9f, 0.85f, 0.75f, 1};
    auto* scroll = viewport->addComponent<engine::ScrollRect>();
    s.content = viewport->addChild("Content");
    s.content->setAnchors({0, 0.5f}, {0, 0.5f});
    s.content->setPivot({0, 0.5f});
    s.content->setSizeDelta({kCells * (kCell + kGap), 200});
    s.content->setAnchoredPosition({0, 0});
    scroll->content = s.content;
    scroll->movementType = engine::MovementType::Clamped;
    canvas->addComponent<Scroller>()->view = scroll;

    const std::array<const char*, 3> pictures = {"ui/cell_done", "ui/cell_next", "ui/cell_open"};
    for (int i = 0; i < kCells; ++i) {
        engine::Node* cell = child(*s.content, std::to_string(i),
                                   {kGap / 2 + kCell / 2 + i * (kCell + kGap), 0}, {kCell, kCell});
        cell->setAnchors({0, 0.5f}, {0, 0.5f});
        cell->addComponent<engine::Image>()->sprite = res.sprite(pictures[i % 3]);
        auto* number = child(*cell, "Number", {0, 6}, {kCell, 60})->addComponent<engine::Text>();
        number->text = std::to_string(i + 1);
        number->fontSize = 40;
        number->bold = true;
        cell->setLocalScale(glm::vec3(0, 0, 1));
        eng.tweens().scaleTo(*cell, 1.f, 1.f).setEase(engine::Ease::OutBack);
        s.cells.push_back(cell);
    }

    std::mt19937 random(20261225);
    std::uniform_real_distribution<float> x(-600, 600), y(-330, 330), seconds(0.6f, 1.6f);
    for (int i = 0; i < kItems; ++i) {
        glm::vec2 a{x(random), y(random)}, b{x(random), y(random)};
        engine::Node* item = child(*canvas, kItemPictures[i], a, {80, 80});
        auto* image = item->addComponent<engine::Image>();
        image->sprite = res.sprite(std::string("items/") + kItemPictures[i]);
        image->preserveAspect = true;
        eng.tweens()
            .moveAnchoredTo(*item, b, seconds(random))
            .setEase(engine::Ease::InOutSine)
            .setLoopPingPong();
        s.items.push_back(item);
        s.itemStart.push_back(a);
    }
    return s;
}

// The window backend with the time spent drawing and presenting counted apart.
class TimedWindow final : public engine::Backend {
  public:
    explicit TimedWindow(std::unique_ptr<engine::SdlBackend> inner) : inner_(std::move(inner)) {}
    glm::ivec2 screenSize() const override { return inner_->screenSize(); }
    void pollEvents(engine::Engine& e, engine::Input& in) override { inner_->pollEvents(e, in); }
    void render(const engine::DrawList& list) override {
        auto t0 = clk::now();
        inner_->render(list);
        drawing = clk::now() - t0;
    }
    bool capture(const std::filesystem::path& file, std::string& error) override {
        return inner_->capture(file, error);
    }
    bool isHeadless() const override { return false; }
    clk::duration drawing{};

  private:
    std::unique_ptr<engine::SdlBackend> inner_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool windowed = argc > 1 && std::string(argv[1]) == "--window";
    const char* lastFrame = argc > 1 + windowed ? argv[1 + windowed] : nullptr;
    std::unique_ptr<engine::Backend> owned;
    engine::HeadlessBackend* headless = nullptr;
    TimedWindow* window = nullptr;
    if (windowed) {
        engine::SdlBackendOptions options;
        options.windowSize = kScreen;
        options.vsync = false;
        options.title = "side by side";
        options.rendererMemo = engine::defaultRendererMemo();
        std::string error;
        auto sdl = engine::SdlBackend::create(options, error);
        if (!sdl) {
            std::printf("no window: %s\n", error.c_str());
            return 1;
        }
        auto timed = std::make_unique<TimedWindow>(std::move(sdl));
        window = timed.get();
        owned = std::move(timed);
    } else {
        engine::HeadlessOptions options;
        options.screen = kScreen;
        auto h = std::make_unique<engine::HeadlessBackend>(options);
        headless = h.get();
        owned = std::move(h);
    }
    engine::Engine eng(bench::benchConfig("side-by-side"), std::move(owned));
    Scene scene = build(eng);

    std::vector<double> frames, work;
    double firstFrame = 0;
    float minX = 1e9f, maxX = -1e9f;
    std::vector<float> moved(scene.items.size(), 0.f);
    for (int f = 0; f < kFrames; ++f) {
        auto t0 = clk::now();
        eng.frame(kDt);
        auto t1 = clk::now();
        if (headless) headless->drawLastFrame();
        auto t2 = clk::now();
        if (f == 0) firstFrame = ms(t2 - g_start);
        frames.push_back(ms(t2 - t0));
        work.push_back(ms(t1 - t0 - (window ? window->drawing : clk::duration{})));
        float cx = scene.content->anchoredPosition().x;
        minX = std::min(minX, cx);
        maxX = std::max(maxX, cx);
        for (std::size_t i = 0; i < scene.items.size(); ++i)
            moved[i] = std::max(
                moved[i], glm::length(scene.items[i]->anchoredPosition() - scene.itemStart[i]));
    }

    std::string error;
    if (lastFrame && !eng.backend()->capture(lastFrame, error)) std::printf("%s\n", error.c_str());
    std::printf("start-up to the first %s frame: %.1f ms\n", window ? "presented" : "drawn",
                firstFrame);
    std::printf("frame (engine work + %s), median of %d: %.3f ms\n",
                window ? "drawing and presenting" : "software draw", kFrames, median(frames));
    std::printf("engine work (update, draw list), median: %.3f ms\n", median(work));

    int failures = 0;
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::printf("FAILED: %s\n", what.c_str());
            ++failures;
        }
    };
    for (auto* cell : scene.cells)
        check(std::abs(cell->localScale().x - 1) < 1e-4f, "cell " + cell->name() + " at scale 1");
    for (std::size_t i = 0; i < scene.items.size(); ++i)
        check(moved[i] >= 20, std::string("item ") + kItemPictures[i] + " moved 20 px");
    check(maxX - minX >= 1000, "the strip scrolled " + std::to_string(maxX - minX) + " px");
    std::printf("%s: %zu cells at scale 1, %zu items moved, strip scrolled %.0f px\n",
                failures ? "checks failed" : "checks passed", scene.cells.size(),
                scene.items.size(), maxX - minX);
    return failures ? 1 : 0;
}
