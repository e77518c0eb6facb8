// The back key on the desktop's stand-in cards: it does what the card's close control does, and
// the game under the card never sees the press.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/engine_config.h"
#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/services/desktop/desktop_ad_service.h"
#include "engine/services/desktop/desktop_share_sheet.h"
#include "engine/services/services.h"
#include "support/engine_fixture.h"

using engine::Key;

namespace {

class StandInBackKeyTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        useDesktopServices();
        ads().initialise({});
        frames(1);
    }
    engine::DesktopAdService& ads() {
        return dynamic_cast<engine::DesktopAdService&>(eng().services().ads());
    }
    // One press of `key`; whether the game, polling that frame, saw it.
    bool press(Key key) {
        eng().input().queueKey(key);
        frames(1);
        return eng().input().keyPressedThisFrame(key);
    }
};

TEST_F(StandInBackKeyTest, BackClosesAFullScreenAdAsItsCloseControlDoes) {
    enum class Ad { Interstitial, AppOpen, RewardedVideo, RewardedInterstitial };
    struct Case {
        const char* name;
        Ad ad;
        Key key;
        double watch;                // seconds before the key
        std::optional<bool> reward;  // rewarded ads: what the callback gets
    };
    const Case cases[] = {
        {"interstitial", Ad::Interstitial, Key::Escape, 0.5, std::nullopt},
        {"app-open, phone back key", Ad::AppOpen, Key::Back, 0.5, std::nullopt},
        {"video before the reward: closes early", Ad::RewardedVideo, Key::Escape, 2.0, false},
        {"video after the reward: collects", Ad::RewardedVideo, Key::Escape, 5.2, true},
        {"rewarded interstitial at once", Ad::RewardedInterstitial, Key::Back, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int closed = 0;
        std::vector<bool> rewards;
        auto onDone = [&](bool earned) { rewards.push_back(earned); };
        switch (c.ad) {
            case Ad::Interstitial:
                ads().showInterstitial([&] { ++closed; });
                break;
            case Ad::AppOpen:
                ads().setAppOpenCooldown(0);
                ads().showAppOpenAd([&] { ++closed; });
                break;
            case Ad::RewardedVideo:
                ads().showRewardedVideo(onDone);
                break;
            case Ad::RewardedInterstitial:
                ads().showRewardedInterstitial(onDone);
                break;
        }
        ASSERT_NE(ads().card(), nullptr);
        seconds(c.watch);
        EXPECT_FALSE(press(c.key)) << "the card takes the press; the game never sees it";
        EXPECT_EQ(ads().card(), nullptr);
        frames(2);
        if (c.reward) {
            EXPECT_EQ(rewards, std::vector<bool>{*c.reward}) << "once";
        } else {
            EXPECT_EQ(closed, 1);
        }
        EXPECT_EQ(eng().time().timeScale, 1.f);
        EXPECT_TRUE(press(c.key)) << "with the card gone the game has its back key again";
    }
}

TEST_F(StandInBackKeyTest, BackOnAShareCardSharesNothing) {
    std::vector<engine::ShareResult> results;
    engine::ShareRequest request;
    request.subject = "Neatly";
    request.text = "Tidy!";
    eng().services().share().share(
        request, [&](engine::ShareResult r, const std::string&) { results.push_back(r); });
    frames(1);
    EXPECT_FALSE(press(Key::Escape));
    frames(2);
    EXPECT_EQ(results, std::vector<engine::ShareResult>{engine::ShareResult::NotShared});
    EXPECT_TRUE(press(Key::Escape));
}

TEST_F(StandInBackKeyTest, OtherKeysAndLaterPressesReachTheGame) {
    ads().showInterstitial({});
    EXPECT_TRUE(press(Key::Space)) << "only the back key is the card's";
    ASSERT_NE(ads().card(), nullptr);
    // Two presses in one frame: the first closes the card, the second is still the card's
    // (it went down while the card showed) and does not reach the game either.
    eng().input().queueKey(Key::Escape);
    eng().input().queueKey(Key::Escape);
    frames(1);
    EXPECT_FALSE(eng().input().keyPressedThisFrame(Key::Escape));
    EXPECT_EQ(ads().card(), nullptr);
}

}  // namespace
