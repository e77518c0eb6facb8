// On the software renderer a frame where little moved is drawn only where it changed, over the
// frame before it, and only what changed is shown (copied to the window). What the window then
// shows must be the frame drawn whole, pixel for pixel: checked frame after frame on real screens
// where something moves (Home's breathing play button and its lower bar growing in, a level's
// item dragged across the table), in windows that scale the art and add bands beside the canvas,
// and on a screen where pictures move all over it and a scrolled list brings cells in and out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/backend/common/draw_list_renderer.h"
#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/render/drawable.h"
#include "engine/render/frame_change.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/mechanics/Placing/DragManager.h"
#include "support/game_fixture.h"

namespace {

// A software renderer on a surface that keeps what was drawn on it, as a window's does, and a
// second surface showing it as the window would: only the areas the renderer says it changed
// are copied there.
class KeptFrame {
  public:
    explicit KeptFrame(glm::ivec2 size)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32)),
          shown_(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32)),
          sdl_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr),
          renderer_(sdl_) {}
    ~KeptFrame() {
        renderer_.setRenderer(nullptr);
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
        if (shown_) SDL_FreeSurface(shown_);
    }
    bool ok() const { return sdl_ != nullptr && shown_ != nullptr; }
    int shownInPart() const { return shownInPart_; }

    // Draws `list` over the last one by what changed (or whole); returns that change.
    engine::FrameChange draw(const engine::DrawList& list, bool whole = false) {
        const engine::FrameChange change =
            drawn_ && !whole ? engine::frameChange(last_, list)
                             : engine::FrameChange{engine::FrameChange::Kind::Whole};
        const bool drew = renderer_.draw(list, change);
        SDL_RenderFlush(sdl_);
        if (drew) show(renderer_.changedAreas());
        last_ = list;
        drawn_ = true;
        return change;
    }

    struct Difference {
        int pixels = 0;
        int worst = 0;  // the largest difference of one channel
        glm::ivec2 first{0, 0}, at{0, 0};
    };
    // What this one shows against what `whole` shows.
    Difference against(const KeptFrame& whole) const {
        Difference d;
        for (int y = 0; y < shown_->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(shown_->pixels) + y * shown_->pitch;
            const auto* want =
                static_cast<const std::uint8_t*>(whole.shown_->pixels) + y * whole.shown_->pitch;
            for (int x = 0; x < shown_->w; ++x) {
                if (std::memcmp(row + x * 4, want + x * 4, 4) == 0) continue;
                if (d.pixels++ == 0) d.first = {x, y};
                for (int k = 0; k < 4; ++k) {
                    const int delta = std::abs(int(row[x * 4 + k]) - int(want[x * 4 + k]));
                    if (delta > d.worst) {
                        d.worst = delta;
                        d.at = {x, y};
                    }
                }
            }
        }
        return d;
    }

  private:
    // Copies `areas` of the drawn frame (all of it when there are none) to the shown one.
    void show(const std::vector<SDL_Rect>& areas) {
        if (!areas.empty()) ++shownInPart_;
        const SDL_Rect all{0, 0, surface_->w, surface_->h};
        for (const SDL_Rect& area : areas.empty() ? std::vector<SDL_Rect>{all} : areas) {
            SDL_Rect r;
            if (!SDL_IntersectRect(&area, &all, &r)) continue;
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(
                    static_cast<std::uint8_t*>(shown_->pixels) + y * shown_->pitch + r.x * 4,
                    static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch +
                        r.x * 4,
                    std::size_t(r.w) * 4);
        }
    }

    SDL_Surface* surface_;
    SDL_Surface* shown_;
    int shownInPart_ = 0;
    SDL_Renderer* sdl_;
    engine::DrawListRenderer renderer_;
    engine::DrawList last_;
    bool drawn_ = false;
};

class PartialRedrawTest : public test::GameTest {
  protected:
    // Runs `count` frames, each drawn both ways; `step` runs before each. Returns how many were
    // drawn in part; `shownInPart`, how many were shown in part.
    template <class Step>
    int compare(int count, Step step, int* shownInPart = nullptr) {
        // The reference is drawn whole every frame by a renderer of its own, through the same
        // caches (a picture in the same colour as before comes from a tinted copy). A sprite
        // holds the id of one renderer's texture, so the reference draws copies of the sprites:
        // two renderers sharing them would upload every picture anew each frame.
        KeptFrame kept(eng().screenSize()), whole(eng().screenSize());
        std::map<const engine::Sprite*, std::unique_ptr<engine::Sprite>> copies;
        EXPECT_TRUE(kept.ok() && whole.ok());
        int partial = 0;
        for (int i = 0; i < count; ++i) {
            step(i);
            frames(1);
            engine::DrawList list;
            engine::buildDrawList(eng(), list);
            if (kept.draw(list).kind == engine::FrameChange::Kind::Area) ++partial;
            for (engine::DrawCommand& cmd : list.commands) {
                if (!cmd.sprite) continue;
                auto& copy = copies[cmd.sprite];
                if (!copy) copy = std::make_unique<engine::Sprite>(*cmd.sprite);
                cmd.sprite = copy.get();
            }
            whole.draw(list, true);
            const KeptFrame::Difference d = kept.against(whole);
            EXPECT_EQ(d.pixels, 0)
                << "frame " << i << ": " << d.pixels << " pixels differ, the first at ("
                << d.first.x << ", " << d.first.y << "), by up to " << d.worst << " at (" << d.at.x
                << ", " << d.at.y << ")";
        }
        if (shownInPart) *shownInPart = kept.shownInPart();
        return partial;
    }
};

TEST_F(PartialRedrawTest, HomeDrawnInPartIsHomeDrawnWhole) {
    for (glm::ivec2 window : {glm::ivec2{1280, 720}, glm::ivec2{1560, 720}}) {
        SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
        eng().setScreenSize(window);
        ASSERT_EQ(eng().loadSceneNow("Home"), "");
        // The lower bar still growing in (texts moving: whole frames), then the play button
        // breathing alone, drawn in part.
        seconds(0.5);
        EXPECT_GT(compare(150, [](int) {}), 60);
    }
}

TEST_F(PartialRedrawTest, ADraggedItemDrawnInPartIsTheLevelDrawnWhole) {
    eng().setScreenSize({1280, 720});
    startGame({0});
    seconds(3);  // the level has come in
    engine::Node* item = nullptr;
    eng().forEachNode([&](engine::Node& n) {
        if (!item && n.activeInHierarchy() && n.getComponent<game::DragManager>()) item = &n;
    });
    ASSERT_NE(item, nullptr);
    const glm::vec2 from(item->position());
    const int partial = compare(24, [&](int i) {
        const glm::vec2 at = from + glm::vec2(-9.f * i, 4.f * i);
        using Kind = engine::PointerInput::Kind;
        eng().input().queuePointer(i == 0 ? Kind::Down : i == 23 ? Kind::Up : Kind::Move, 0, at);
    });
    EXPECT_GT(partial, 10);
}

// Pictures tweening all over the screen and numbers scrolled through a clipped list, cells
// coming into it and going out (the side-by-side benchmark's scene, smaller): the change is in
// parts apart, drawn whole and shown in those parts.
TEST_F(PartialRedrawTest, PicturesMovingAllOverShownInPartsAreTheFrameDrawnWhole) {
    eng().setScreenSize({1280, 720});
    engine::Node* canvas = eng().scene().createRoot("Canvas");
    canvas->addComponent<engine::Canvas>()->referenceResolution = glm::vec2(1280, 720);
    auto child = [](engine::Node& parent, const char* name, glm::vec2 pos, glm::vec2 size) {
        engine::Node* n = parent.addChild(name);
        n->setSizeDelta(size);
        n->setAnchoredPosition(pos);
        return n;
    };
    child(*canvas, "Back", {0, 0}, {1280, 720})->addComponent<engine::Image>()->color = {
        0.96f, 0.93f, 0.86f, 1};
    engine::Node* view = child(*canvas, "View", {0, 80}, {900, 200});
    view->addComponent<engine::Image>()->color = {0.9f, 0.85f, 0.75f, 1};
    auto* scroll = view->addComponent<engine::ScrollRect>();
    engine::Node* content = view->addChild("Content");
    content->setAnchors({0, 0.5f}, {0, 0.5f});
    content->setPivot({0, 0.5f});
    content->setSizeDelta({20 * 136, 200});
    scroll->content = content;
    for (int i = 0; i < 20; ++i) {
        engine::Node* cell = child(*content, "Cell", {68 + i * 136.f, 0}, {120, 120});
        cell->setAnchors({0, 0.5f}, {0, 0.5f});
        cell->addComponent<engine::Image>()->sprite = eng().resources().sprite("ui/cell_open");
        auto* number = child(*cell, "Number", {0, 6}, {120, 60})->addComponent<engine::Text>();
        number->text = std::to_string(i + 1);
        number->fontSize = 40;
    }
    const char* pictures[] = {"items/apple", "items/book", "items/cup", "items/duck"};
    for (int i = 0; i < 8; ++i) {
        const glm::vec2 from{-560.f + 160 * i, i % 2 ? -300.f : 300.f};
        engine::Node* item = child(*canvas, "Item", from, {80, 80});
        item->addComponent<engine::Image>()->sprite = eng().resources().sprite(pictures[i % 4]);
        eng()
            .tweens()
            .moveAnchoredTo(*item, from + glm::vec2(37.f * (i % 3) - 40, i % 2 ? 110.f : -110.f),
                            0.4f + 0.1f * i)
            .setLoopPingPong();
    }
    frames(2);
    int shownInPart = 0;
    compare(
        60, [&](int i) { scroll->setHorizontalNormalizedPosition(float(i) / 59); }, &shownInPart);
    EXPECT_GT(shownInPart, 30);
}

}  // namespace
