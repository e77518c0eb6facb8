// The canvas's fit on a window of another shape or with an ad banner: the reference area is laid
// out clear of the banner, nothing of it shows or takes presses in the bars beside it, and an
// image stretched over the whole canvas (a background, a dim) fills the whole window. A camera
// keeping a width shows a world laid out for 16:9 whole in a narrower window.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/node.h"
#include "engine/input/event_system.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/drawable.h"
#include "engine/services/desktop/desktop_ad_service.h"
#include "engine/services/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "support/engine_fixture.h"

using engine::Canvas;
using engine::Image;
using engine::Node;

namespace {

class LetterboxTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        useDesktopServices();
        Node* root = scene().createRoot("Canvas");
        canvas_ = root->addComponent<Canvas>();
        backdrop_ = root->addChild("Backdrop");
        backdrop_->setAnchors({0, 0}, {1, 1});
        backdrop_->setSizeDelta({0, 0});
        backdrop_->addComponent<Image>();
        parked_ = root->addChild("Parked");  // a panel waiting off to the right
        parked_->setSizeDelta({200, 200});
        parked_->setAnchoredPosition({1060, 0});
        parked_->addComponent<Image>();
    }
    engine::DesktopAdService& ads() {
        return dynamic_cast<engine::DesktopAdService&>(eng().services().ads());
    }
    std::vector<engine::DrawCommand> drawn(const Node* n) {
        engine::DrawList list;
        engine::buildDrawList(eng(), list);
        std::vector<engine::DrawCommand> out;
        for (auto& c : list.commands)
            if (c.source == n->getComponent<Image>()) out.push_back(c);
        return out;
    }
    std::string hitAt(glm::vec2 p) {
        Node* n = eng().events().raycast(p);
        return n ? n->name() : "nothing";
    }
    Canvas* canvas_ = nullptr;
    Node* backdrop_ = nullptr;
    Node* parked_ = nullptr;
};

TEST_F(LetterboxTest, TheCanvasIsLaidOutAboveTheBanner) {
    eng().setScreenSize({1920, 1080});
    frames(1);
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 1.f);
    ads().initialise({});
    frames(1);
    ads().showBanner(engine::BannerPosition::Bottom, engine::BannerSize::Standard);
    frames(1);
    ASSERT_GT(ads().bannerBand().height, 0.f);
    float band = ads().bannerBand().height;  // 90 units of the stand-in's own canvas
    EXPECT_FLOAT_EQ(band, 90.f);
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), (1080.f - band) / 1080.f);
    glm::vec4 r = canvas_->referenceRect();
    EXPECT_NEAR(r.y, band, 0.01f) << "the reference area starts on the banner's top edge";
    EXPECT_NEAR(r.w, 1080.f, 0.01f);
    EXPECT_NEAR((r.x + r.z) * 0.5f, 960.f, 0.01f) << "centred across";

    ads().hideBanner();
    frames(1);
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 1.f) << "the whole window again";
}

TEST_F(LetterboxTest, BarsShowTheBackdropAndNothingParkedBeyondTheCanvas) {
    eng().setScreenSize({2400, 1080});  // bars of 240 pixels left and right
    frames(1);
    glm::vec4 r = canvas_->referenceRect();
    EXPECT_NEAR(r.x, 240.f, 0.01f);
    EXPECT_NEAR(r.z, 2160.f, 0.01f);

    // The parked panel lies in the right bar: wholly outside the canvas, so left out of the draw
    // list, and not pressable there.
    EXPECT_TRUE(drawn(parked_).empty());
    EXPECT_EQ(hitAt({2250, 540}), "Backdrop") << "the backdrop takes it, not the hidden panel";

    // The backdrop: unclipped, its pieces together covering the whole window.
    auto pieces = drawn(backdrop_);
    ASSERT_FALSE(pieces.empty());
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (auto& c : pieces) {
        EXPECT_FALSE(c.clipped);
        for (auto& p : c.corners) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    EXPECT_EQ(lo, glm::vec2(0, 0));
    EXPECT_EQ(hi, glm::vec2(2400, 1080));
    EXPECT_EQ(hitAt({20, 20}), "Backdrop") << "a dim takes presses in the bars too";

    // Not stretched over the canvas any more (say it grows in): drawn as it is, clipped.
    backdrop_->setLocalScale({0.5f, 0.5f, 1});
    frames(1);
    pieces = drawn(backdrop_);
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_TRUE(pieces[0].clipped);
    EXPECT_EQ(pieces[0].clipMin, glm::vec2(r.x, r.y));
    EXPECT_EQ(pieces[0].clipMax, glm::vec2(r.z, r.w));
    EXPECT_EQ(hitAt({20, 20}), "nothing");
}

TEST_F(LetterboxTest, TheStandInsCoverTheWholeWindow) {
    eng().setScreenSize({2400, 1080});
    ads().initialise({});
    frames(1);
    ads().showInterstitial({});
    frames(1);
    ASSERT_NE(ads().card(), nullptr);
    EXPECT_NE(hitAt({20, 20}), "Backdrop") << "the card's dim, over the game's bars";
}

TEST(CameraFit, KeepingAWidthShowsMoreHeightInNarrowerWindows) {
    // 5.4 shows 10.8 units high, 19.2 wide at 16:9; a narrower window keeps the 19.2.
    struct Case {
        const char* name;
        glm::vec2 screen;
        float size;
    };
    const Case cases[] = {
        {"16:9", {1920, 1080}, 5.4f},
        {"16:9 small", {1280, 720}, 5.4f},
        {"wider: the height decides", {2400, 1080}, 5.4f},
        {"4:3", {800, 600}, 7.2f},
        {"tall", {720, 1280}, 17.0667f},
        {"no window yet", {0, 0}, 5.4f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::Camera::viewSize(5.4f, 16.f / 9, c.screen), c.size, 1e-3) << c.name;
    // Keeping no width: the height alone decides, whatever the window.
    EXPECT_EQ(engine::Camera::viewSize(5.4f, 0, {720, 1280}), 5.4f);
}

}  // namespace
