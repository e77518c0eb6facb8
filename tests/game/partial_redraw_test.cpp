// On the software renderer a frame where little moved is drawn only where it changed, over the
// frame before it. The result must be the frame drawn whole, pixel for pixel: checked frame after
// frame on real screens where something moves (Home's breathing play button and its lower bar
// growing in, a level's item dragged across the table), in windows that scale the art and add
// bands beside the canvas.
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
#include "game/mechanics/Placing/DragManager.h"
#include "support/game_fixture.h"

namespace {

// A software renderer on a surface that keeps what was drawn on it, as a window's does.
class KeptFrame {
  public:
    explicit KeptFrame(glm::ivec2 size)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32)),
          sdl_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr),
          renderer_(sdl_) {}
    ~KeptFrame() {
        renderer_.setRenderer(nullptr);
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return sdl_ != nullptr; }

    // Draws `list` over the last one by what changed (or whole); returns that change.
    engine::FrameChange draw(const engine::DrawList& list, bool whole = false) {
        const engine::FrameChange change =
            drawn_ && !whole ? engine::frameChange(last_, list)
                             : engine::FrameChange{engine::FrameChange::Kind::Whole};
        renderer_.draw(list, change);
        SDL_RenderFlush(sdl_);
        last_ = list;
        drawn_ = true;
        return change;
    }

    struct Difference {
        int pixels = 0;
        int worst = 0;  // the largest difference of one channel
        glm::ivec2 first{0, 0}, at{0, 0};
    };
    Difference against(const KeptFrame& whole) const {
        Difference d;
        for (int y = 0; y < surface_->h; ++y) {
            const auto* row =
                static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
            const auto* want = static_cast<const std::uint8_t*>(whole.surface_->pixels) +
                               y * whole.surface_->pitch;
            for (int x = 0; x < surface_->w; ++x) {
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
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    engine::DrawListRenderer renderer_;
    engine::DrawList last_;
    bool drawn_ = false;
};

class PartialRedrawTest : public test::GameTest {
  protected:
    // Runs `count` frames, each drawn both ways; `step` runs before each. Returns how many were
    // drawn in part.
    template <class Step>
    int compare(int count, Step step) {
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

}  // namespace
