/*
 * Runs the desktop's ad, analytics and share services inside a real engine and checks what a
 * player, the game and the data folder get from them. The fixture swaps the test engine for one
 * built with the desktop bundle, then drives it by queued pointer events and stepped frames.
 * Results are read back from four places: the cards' node trees, the draw list, the recorder's
 * events and the files written. Callbacks from shows and shares arrive in a later frame, so the
 * tests step frames between a call and its check. Cards also hold the time scale at zero, which
 * the ad tests follow from opening to closing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/engine_config.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/recorder.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/render/drawable.h"
#include "engine/services/desktop/desktop_ad_service.h"
#include "engine/services/desktop/desktop_analytics.h"
#include "engine/services/desktop/desktop_share_sheet.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;
using engine::AppState;
using engine::BannerPosition;
using engine::BannerSize;
using engine::Node;
using engine::PointerInput;
using engine::ShareResult;
using nlohmann::json;

namespace {

// Whether `text` has the shape of `pattern`, where '#' stands for any digit.
bool shaped(const std::string& text, const std::string& pattern) {
    // Equal lengths come first because the loop uses one index for both strings.
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // The conditional picks the test for this position: under '#' the character must be a
        // digit, elsewhere it must match exactly. So "2024-" fits "####-" but "202a-" fails at
        // index 3.
        if (pattern[i] == '#' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

// The test engine, but with the desktop's services on its data folder.
class DesktopServicesTest : public test::EngineTest {
  protected:
    // The base set-up has to run first, since restart() takes its config from the engine made
    // there.
    void SetUp() override {
        test::EngineTest::SetUp();
        restart();
    }
    // A fresh engine with fresh services on the same data folder.
    void restart() {
        // Taken by value while the old engine still exists; after the reset below there is nothing
        // left to read it from.
        engine::EngineConfig config = eng().config();
        // The old engine goes before the new one is built, so two engines never hold the same data
        // folder at once.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(config, nullptr,
                                                   engine::Services::makeDesktop(dataDir_));
    }

    // The reference form of dynamic_cast throws std::bad_cast on another type, so a wrong bundle
    // fails the test at once instead of being used.
    engine::DesktopAdService& ads() {
        return dynamic_cast<engine::DesktopAdService&>(eng().services().ads());
    }
    engine::DesktopShareSheet& sheet() {
        return dynamic_cast<engine::DesktopShareSheet&>(eng().services().share());
    }
    engine::AnalyticsService& analytics() { return eng().services().analytics(); }

    // Initialisation completes in a frame, not inside the call, hence the frame here before a test
    // may show anything.
    void readyAds() {
        ads().initialise({});
        frames(1);
    }

    // Returns the data of the events of one kind, oldest first. An empty `op` lets all of that
    // kind through, and an event without an "op" counts as having an empty one. The list belongs
    // to the current engine's recorder, so restart() begins a new one.
    std::vector<json> recorded(const std::string& kind, const std::string& op = "") {
        std::vector<json> out;
        for (auto& e : eng().recorder().events())
            if (e.kind == kind && (op.empty() || e.data.value("op", "") == op))
                out.push_back(e.data);
        return out;
    }

    // A real press and release over the node's centre, one frame each.
    void tapAt(glm::vec2 p) {
        // Down and Up go into separate frames, so the engine sees a held pointer in between and
        // not both changes at once.
        eng().input().queuePointer(PointerInput::Kind::Down, 0, p);
        frames(1);
        eng().input().queuePointer(PointerInput::Kind::Up, 0, p);
        frames(1);
    }
    // The assertions here leave only this helper, not the test that called it; a failed tap is
    // reported and the test then runs on to its own checks.
    void tap(Node* n) {
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(n->activeInHierarchy()) << n->path();
        tapAt(glm::vec2(n->position()));
    }
    // Passes a null card on as a null part, so a lookup on a closed card ends in a readable
    // failure in tap() or textOf().
    Node* cardPart(Node* card, const std::string& path) {
        return card ? card->find(path) : nullptr;
    }
    std::string textOf(Node* n) {
        auto* t = n ? n->getComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    }
    // Builds the draw list afresh from the engine's present state, without stepping a frame.
    std::vector<engine::DrawCommand> draw() {
        engine::DrawList list;
        engine::buildDrawList(eng(), list);
        return list.commands;
    }
    // The fragment has to lie within a single text command; words spread over two commands are not
    // joined.
    bool drawsText(const std::string& fragment) {
        for (auto& c : draw())
            if (c.kind == engine::DrawCommand::Kind::Text &&
                c.text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    // A game screen: one button over the whole window, beyond the canvas, counting clicks.
    int* gameButton() {
        // The listener counts into a member of the fixture, so the returned pointer stays good for
        // the whole test, whatever becomes of the nodes.
        Node* canvas = root("Game");
        canvas->addComponent<engine::Canvas>();
        Node* b = canvas->addChild("Whole");
        b->setSizeDelta({10000, 10000});
        b->addComponent<engine::Image>();
        b->addComponent<engine::Button>()->addListener([this] { ++gameClicks_; });
        return &gameClicks_;
    }

    // A file that cannot be opened gives no lines. Since getline splits at every newline, an
    // unescaped one inside an event would show up as an extra line.
    std::vector<std::string> jsonLines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    fs::path writePicture(const std::string& name, glm::ivec2 size) {
        // Four bytes a pixel, all 200: an 8 by 4 picture takes 128 bytes. The cast makes the whole
        // product a size_t.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.x) * size.y * 4, 200);
        std::string error;
        fs::path p = dataDir_ / name;
        EXPECT_TRUE(engine::ScreenCapture::writePng(p, size, rgba, error)) << error;
        return p;
    }

    int gameClicks_ = 0;
};

// --- ads: banner --------------------------------------------------------------------------------

TEST_F(DesktopServicesTest, TheBannerAppearsOnlyOnceTheServiceIsInitialised) {
    engine::log::Capture logs;
    // Asked too early on purpose: the call must build nothing, yet still leave a warning and a
    // recorded event.
    ads().showBanner(BannerPosition::Bottom, BannerSize::Standard);
    frames(1);
    EXPECT_EQ(ads().banner(), nullptr);
    EXPECT_FALSE(drawsText("placeholder banner"));
    EXPECT_TRUE(logs.contains("before initialisation"));

    int ready = 0;
    ads().initialise([&] { ++ready; });
    EXPECT_EQ(ready, 0) << "never inside the call";
    frames(1);
    EXPECT_EQ(ready, 1);
    ads().showBanner(BannerPosition::Bottom, BannerSize::Standard);
    frames(1);
    ASSERT_TRUE(ads().bannerVisible());
    // The two escaped bytes are the UTF-8 middle dot. The space after them also ends the escape,
    // which would otherwise swallow any hex digits that followed.
    EXPECT_TRUE(drawsText("Neatly Ads \xC2\xB7 placeholder banner"));

    // The refused call is recorded too, so there are two entries, told apart by "ready" and
    // "shown". The second is compared whole, so an extra or missing key fails as well.
    auto shows = recorded("ad", "showBanner");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0]["ready"], false);
    EXPECT_EQ(shows[0]["shown"], false);
    EXPECT_EQ(shows[1], (json{{"op", "showBanner"},
                              {"position", "bottom"},
                              {"size", "standard"},
                              {"ready", true},
                              {"shown", true}}));
}

TEST_F(DesktopServicesTest, TheBannerLinesTheWindowsEdgeOnAnyScreenAndOutlivesTheScene) {
    readyAds();
    struct Case {
        glm::ivec2 screen;
        BannerPosition position;
        BannerSize size;
        float height;  // in pixels
    };
    // The expected heights follow the canvas scale. On 1440 pixels the canvas is scaled by 1440 /
    // 1920 = 0.75, so the standard 90 becomes 67.5; at 1920 and 2400 by 1080 the scale is 1.
    const Case cases[] = {
        {{1920, 1080}, BannerPosition::Bottom, BannerSize::Standard, 90},
        {{2400, 1080}, BannerPosition::Bottom, BannerSize::Adaptive, 108},  // wider than the canvas
        {{1440, 1080},
         BannerPosition::Top,
         BannerSize::Standard,
         90 * 0.75f},  // bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        eng().setScreenSize(c.screen);
        ads().showBanner(c.position, c.size);
        frames(1);
        Node* b = ads().banner();
        ASSERT_NE(b, nullptr);
        // As used below, w[0] is the lower left corner, w[1] the upper left one and w[2] lies on
        // the right edge.
        glm::vec3 w[4];
        b->worldCorners(w);
        EXPECT_NEAR(w[0].x, 0, 0.5f);
        EXPECT_NEAR(w[2].x, c.screen.x, 0.5f);
        // Window y grows upwards, so a top banner starts at the screen height less its own: 1080 -
        // 67.5 = 1012.5 in the last case.
        float bottom = c.position == BannerPosition::Bottom ? 0.f : c.screen.y - c.height;
        EXPECT_NEAR(w[0].y, bottom, 0.5f);
        EXPECT_NEAR(w[1].y - w[0].y, c.height, 0.5f);
        // It takes the taps on it, as a real banner does.
        glm::vec2 inside{c.screen.x - 5.f, bottom + 5};
        // The point is 5 pixels from the window's right edge. On the 2400 wide screen that is x =
        // 2395, beyond the canvas, which ends at 2160, so it proves the banner spans the window
        // and not just the canvas.
        Node* hit = eng().events().raycast(inside);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == b || hit->isDescendantOf(b)) << hit->path();
    }

    eng().setScene(std::make_unique<engine::Scene>("Next"));
    frames(1);
    EXPECT_TRUE(ads().bannerVisible()) << "the banner stays through scene changes";

    // Hiding and destroying differ: a hidden banner can be shown again at once, without a frame
    // between, while after destroyBanner() and a frame there is no node at all.
    ads().hideBanner();
    frames(1);
    EXPECT_FALSE(ads().bannerVisible());
    EXPECT_FALSE(drawsText("placeholder banner"));
    ads().showBanner(BannerPosition::Bottom, BannerSize::Standard);
    EXPECT_TRUE(ads().bannerVisible());
    ads().destroyBanner();
    frames(1);
    EXPECT_EQ(ads().banner(), nullptr);
}

// --- ads: full-screen cards ---------------------------------------------------------------------

TEST_F(DesktopServicesTest, AnInterstitialPausesTheGameTakesEveryTouchAndClosesOnItsButton) {
    eng().setScreenSize({2400, 1080});  // the canvas leaves 240 pixels each side
    int* clicks = gameButton();
    readyAds();
    // Deliberately not 1: a card that simply reset the scale to 1 on closing, without remembering
    // the old value, would pass otherwise.
    eng().time().timeScale = 0.75f;
    int closed = 0;
    ads().showInterstitial([&] { ++closed; });
    Node* card = ads().card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(eng().time().timeScale, 0.f);
    EXPECT_EQ(textOf(cardPart(card, "Panel/Title")), "Placeholder interstitial");

    // Read while the card is up, to compare after the taps and a full second of frames; at scale 0
    // the two must be exactly equal.
    double gameTime = eng().time().time;
    tapAt({1200, 540});  // on the panel
    tapAt({500, 100});   // on the dim
    tapAt({20, 20});     // the window's corners, outside the canvas
    tapAt({2390, 1070});
    seconds(1);
    EXPECT_EQ(*clicks, 0) << "the card catches every pointer event";
    EXPECT_EQ(eng().time().time, gameTime) << "game time stands still behind the card";
    EXPECT_TRUE(drawsText("Placeholder interstitial"));

    // The tap's frames destroy the card, so `card` must not be used after this line; ads().card()
    // is asked again instead.
    tap(cardPart(card, "Panel/Close"));
    EXPECT_EQ(ads().card(), nullptr);
    EXPECT_EQ(eng().time().timeScale, 0.75f) << "the time scale is put back";
    EXPECT_EQ(closed, 1) << "in the frame update after the click";
    // Further frames would expose a closing callback that stays queued and runs twice.
    frames(3);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(drawsText("Placeholder interstitial"));

    tapAt({1200, 540});  // the game takes presses inside its canvas, not in the bands
    EXPECT_EQ(*clicks, 1) << "the game has its touches back";
    // Comparing the whole list proves there was one show and, below, one close; neither the taps
    // on the card nor the extra frames added another.
    EXPECT_EQ(recorded("ad", "showInterstitial"),
              (std::vector<json>{{{"op", "showInterstitial"}, {"shown", true}}}));
    EXPECT_EQ(recorded("ad", "close"),
              (std::vector<json>{{{"op", "close"}, {"ad", "interstitial"}}}));
}

TEST_F(DesktopServicesTest, ARewardedAdRewardsOnlyAFinishedCountdown) {
    struct Case {
        bool video;    // else the rewarded interstitial
        double watch;  // seconds before a button is pressed
        bool expected;
    };
    // The countdown lasts 5 seconds. Watching all 5 earns the reward, leaving after 2 or at once
    // does not, and both kinds of ad must agree on this.
    const Case cases[] = {
        {true, 5.0, true}, {true, 2.0, false}, {false, 5.0, true}, {false, 0.0, false}};
    readyAds();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.video ? "video" : "interstitial") << " " << c.watch);
        // The callback holds a reference to this list, so it has to run before the iteration ends;
        // the two frames after the closing tap give it that chance.
        std::vector<bool> results;
        auto onDone = [&](bool done) { results.push_back(done); };
        if (c.video)
            ads().showRewardedVideo(onDone);
        else
            ads().showRewardedInterstitial(onDone);
        Node* card = ads().card();
        ASSERT_NE(card, nullptr);
        Node* skip = cardPart(card, "Panel/CloseEarly");
        Node* close = cardPart(card, "Panel/Close");
        // Both buttons exist from the start and only their active state changes, so these two
        // pointers serve for the whole life of the card.
        ASSERT_TRUE(skip && close);
        EXPECT_EQ(textOf(cardPart(skip, "Label")), "Close")
            << "never \"Skip\": it forfeits the reward";
        EXPECT_TRUE(skip->activeInHierarchy());
        EXPECT_FALSE(close->activeInHierarchy()) << "no close button before the reward";
        EXPECT_EQ(textOf(cardPart(card, "Panel/Countdown")), "Reward in 5 s");

        // Stops halfway to read the label. After 2.5 of 5 seconds 2.5 are left, and the label
        // rounds up to 3 s. The rest of the watch time is then played out.
        if (c.watch >= 2.5) {
            seconds(2.5);
            EXPECT_EQ(textOf(cardPart(card, "Panel/Countdown")), "Reward in 3 s");
            EXPECT_FALSE(close->activeInHierarchy());
            seconds(c.watch - 2.5);
        } else {
            seconds(c.watch);
        }
        // The countdown has moved on although game time stands still, so it cannot depend on
        // scaled time.
        EXPECT_EQ(eng().time().timeScale, 0.f);
        // Earning the reward swaps the buttons: the early one goes and the real one appears. Each
        // branch taps the button that is active then, as tap() insists on that.
        if (c.expected) {
            EXPECT_FALSE(skip->activeInHierarchy());
            ASSERT_TRUE(close->activeInHierarchy()) << "the close button comes with the reward";
            EXPECT_NE(textOf(cardPart(card, "Panel/Countdown")).find("Reward earned"),
                      std::string::npos);
            tap(close);
        } else {
            tap(skip);
        }
        EXPECT_EQ(ads().card(), nullptr);
        frames(2);
        // The braces make a one-element list holding the value, so this checks both the answer and
        // that it came once.
        EXPECT_EQ(results, std::vector<bool>{c.expected}) << "once";
        EXPECT_EQ(eng().time().timeScale, 1.f);
        // The recorder keeps the closes of earlier cases as well, so the newest entry is the one
        // that belongs to this case.
        auto closes = recorded("ad", "close");
        ASSERT_FALSE(closes.empty());
        EXPECT_EQ(closes.back()["rewarded"], c.expected);
        EXPECT_EQ(closes.back()["ad"], c.video ? "rewardedVideo" : "rewardedInterstitial");
    }
}

// Three different causes must look the same to the game: nothing on offer, no card or banner, and
// every callback still answered. A game waiting for one would otherwise hang.
TEST_F(DesktopServicesTest, WithoutFillOrBeforeInitialisationNothingIsAvailable) {
    enum class Way { NotInitialised, SetFill, AdsNone };
    const std::pair<const char*, Way> cases[] = {{"not initialised", Way::NotInitialised},
                                                 {"setFill(false)", Way::SetFill},
                                                 {"--ads none", Way::AdsNone}};
    for (auto [name, way] : cases) {
        SCOPED_TRACE(name);
        // Each way gets a new engine, which clears the fill setting and the recorder; the counts
        // of exactly one event per show below rely on it.
        restart();
        if (way != Way::NotInitialised) readyAds();
        if (way == Way::SetFill) ads().setFill(false);
        if (way == Way::AdsNone) {  // what app/launch.cpp does
            std::string error;
            ASSERT_TRUE(eng().services().fakes().answers->apply({{"interstitial", false},
                                                                 {"appOpen", false},
                                                                 {"rewardedVideo", false},
                                                                 {"rewardedInterstitial", false}},
                                                                error))
                << error;
        }
        // Availability is asked before anything is shown, so a "no" here cannot come from a card
        // already being open.
        auto& a = ads();
        EXPECT_FALSE(a.isInterstitialLoaded());
        EXPECT_FALSE(a.isAppOpenAdAvailable());
        EXPECT_FALSE(a.isRewardedVideoAvailable());
        EXPECT_FALSE(a.isRewardedInterstitialAvailable());

        int closed = 0;
        std::vector<bool> rewards;
        a.showInterstitial([&] { ++closed; });
        a.showAppOpenAd([&] { ++closed; });
        a.showRewardedVideo([&](bool done) { rewards.push_back(done); });
        a.showRewardedInterstitial([&](bool done) { rewards.push_back(done); });
        a.showBanner(BannerPosition::Bottom, BannerSize::Standard);
        // Checked before any frame runs: a declined show must not stop game time even for a
        // moment.
        EXPECT_EQ(a.card(), nullptr);
        EXPECT_EQ(a.banner(), nullptr);
        EXPECT_EQ(eng().time().timeScale, 1.f);
        frames(1);
        // Two closes, from the interstitial and the app-open ad. The two rewarded ads answer
        // through `rewards` instead, with false.
        EXPECT_EQ(closed, 2) << "closing callbacks run, shown or not";
        EXPECT_EQ(rewards, (std::vector<bool>{false, false}));
        for (const char* op : {"showInterstitial", "showAppOpenAd", "showRewardedVideo",
                               "showRewardedInterstitial"}) {
            auto r = recorded("ad", op);
            ASSERT_EQ(r.size(), 1u) << op;
            EXPECT_EQ(r[0]["shown"], false) << op;
        }
        EXPECT_EQ(recorded("ad", "isRewardedVideoAvailable")[0]["result"], false);
    }
}

TEST_F(DesktopServicesTest, OneCardAtATimeAndAppOpenAdsKeepTheirDistance) {
    readyAds();
    ads().setAppOpenCooldown(10);
    // Filled from two threads without a lock. That works because the platform thread is joined
    // before the main thread sends its own change.
    std::vector<AppState> seen;
    std::vector<std::thread::id> threads;
    ads().subscribeAppState([&](AppState s) {
        seen.push_back(s);
        threads.push_back(std::this_thread::get_id());
    });
    // Stands in for a platform callback that arrives on another thread. The handler runs inside
    // notifyAppState, so the join is enough for its result to be there.
    std::thread platform([&] { ads().notifyAppState(AppState::Background); });
    platform.join();
    ads().notifyAppState(AppState::Foreground);
    EXPECT_EQ(seen, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    EXPECT_NE(threads[0], std::this_thread::get_id()) << "handlers run where they were told";
    // Two changes were told but one is recorded: Background came from the other thread and is left
    // out.
    EXPECT_EQ(recorded("ad", "appState"),
              (std::vector<json>{{{"op", "appState"}, {"state", "Foreground"}}}))
        << "only the main thread records";

    ads().showAppOpenAd();
    Node* first = ads().card();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf(cardPart(first, "Panel/Title")), "Welcome back");
    std::vector<bool> rewards;
    // Declining is not silent: the caller gets false in the next frame, while the first card stays
    // as it was.
    ads().showRewardedVideo([&](bool d) { rewards.push_back(d); });
    EXPECT_EQ(ads().card(), first) << "a second card is declined";
    EXPECT_FALSE(ads().isInterstitialLoaded());
    frames(1);
    EXPECT_EQ(rewards, std::vector<bool>{false});

    // The distance is counted from an ad that has been up, so closing this card leaves app-open
    // ads unavailable for the 10 seconds set above.
    tap(cardPart(first, "Panel/Close"));
    EXPECT_FALSE(ads().isAppOpenAdAvailable()) << "right after an ad";
    ads().showAppOpenAd();
    EXPECT_EQ(ads().card(), nullptr);
    EXPECT_TRUE(ads().isInterstitialLoaded()) << "the wait is for app-open ads only";
    // Steps through the whole cooldown; the closing check shows that reaching it is enough.
    seconds(10);
    EXPECT_TRUE(ads().isAppOpenAdAvailable());
}

// The overlay is destroyed from outside, with no button pressed. The service must still report the
// result and give back the time scale, or the game would stay frozen.
TEST_F(DesktopServicesTest, ACardTakenAwayStillEndsTheAd) {
    readyAds();
    std::vector<bool> rewards;
    ads().showRewardedVideo([&](bool d) { rewards.push_back(d); });
    ASSERT_NE(ads().card(), nullptr);
    // One second more than the countdown, so the reward is earned before the node is taken away.
    seconds(6);
    eng().findNode("DontDestroyOnLoad/Neatly Ads")->destroy();
    frames(2);
    EXPECT_EQ(rewards, std::vector<bool>{true}) << "the reward had been earned";
    EXPECT_EQ(eng().time().timeScale, 1.f);
    ads().showInterstitial();
    EXPECT_NE(ads().card(), nullptr) << "the overlay is built again";
}

// --- analytics ----------------------------------------------------------------------------------

TEST_F(DesktopServicesTest, AnalyticsEventsAreJsonLinesInTheDataFolder) {
    analytics().initialise();
    // A score of 0 is written, while the Fail call below passes none and gets no "score" key: zero
    // and absent are different.
    analytics().progressionEvent(engine::ProgressionStatus::Start, "RuduviZivur5", 0);
    analytics().progressionEvent(engine::ProgressionStatus::Complete, "RuduviZivur5", 1);
    analytics().progressionEvent(engine::ProgressionStatus::Fail, "RotationLevel2");
    analytics().designEvent("Neatly:1.0:Open Level:7");
    // Quotes, a newline and a byte that is not valid UTF-8 in one id. It must still end up as a
    // single line that parses.
    analytics().designEvent("odd \"id\"\nwith\xff bytes");

    auto lines = jsonLines(dataDir_ / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 6u);
    // In the last entry the bad byte has become EF BF BD, the UTF-8 form of the replacement
    // character U+FFFD.
    const json expected[] = {
        {{"type", "initialise"}},
        {{"type", "progression"},
         {"status", "start"},
         {"progression", "RuduviZivur5"},
         {"score", 0}},
        {{"type", "progression"},
         {"status", "complete"},
         {"progression", "RuduviZivur5"},
         {"score", 1}},
        {{"type", "progression"}, {"status", "fail"}, {"progression", "RotationLevel2"}},
        {{"type", "design"}, {"id", "Neatly:1.0:Open Level:7"}},
        {{"type", "design"}, {"id", "odd \"id\"\nwith\xEF\xBF\xBD bytes"}},
    };
    auto events = recorded("analytics");
    ASSERT_EQ(events.size(), 6u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        json line = json::parse(lines[i]);
        ASSERT_TRUE(line.contains("time"));
        EXPECT_TRUE(shaped(line["time"].get<std::string>(), "####-##-##T##:##:##.###Z"));
        // rfind from position 0 can match only at the start, which makes it a test for a prefix.
        EXPECT_EQ(lines[i].rfind("{\"time\":", 0), 0u) << "the time first";
        // The time differs from run to run; its shape has been checked, so it is dropped before
        // the exact comparison.
        line.erase("time");
        EXPECT_EQ(line, expected[i]);
        // The sixth event, with the invalid byte, is compared only as written in the file.
        if (i < 5) {
            EXPECT_EQ(events[i], expected[i]) << "recorded as the fakes do";
        }
    }
}

TEST_F(DesktopServicesTest, AnUnwritableAnalyticsFileIsLoggedOnceAndTheGameGoesOn) {
    fs::create_directories(dataDir_ / "analytics.jsonl");  // a folder where the file should be
    engine::log::Capture logs;
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(analytics().designEvent("e" + std::to_string(i)));
    // Three events fail to be written, yet just one line may complain, or a game would flood its
    // log.
    int complaints = 0;
    for (auto& l : logs.lines())
        if (l.text.find("analytics:") != std::string::npos) ++complaints;
    EXPECT_EQ(complaints, 1);
    EXPECT_TRUE(logs.contains("analytics.jsonl"));
    EXPECT_EQ(recorded("analytics").size(), 3u) << "still recorded";

    // fs::remove deletes an empty folder too, which frees the name for a real file.
    fs::remove(dataDir_ / "analytics.jsonl");
    analytics().designEvent("back");
    auto lines = jsonLines(dataDir_ / "analytics.jsonl");
    // One line, not four: the events that failed earlier are not kept for later, only new ones are
    // written.
    ASSERT_EQ(lines.size(), 1u) << "the file is tried again";
    EXPECT_EQ(json::parse(lines[0])["id"], "back");
}

// --- share sheet --------------------------------------------------------------------------------

TEST_F(DesktopServicesTest, AShareIsKeptShownAndReportsSharedAfterOk) {
    fs::path picture = writePicture("screenshot.png", {8, 4});
    engine::ShareRequest request;
    request.files = {picture};
    request.subject = "../../Neatly";  // never part of a file name
    request.text = "Explore and release your Inner artist as did I\nhttps://example.org/neatly\n";
    std::vector<std::pair<ShareResult, std::string>> results;
    // The files are examined below without a frame in between, so share() must have written them
    // before returning.
    sheet().share(request, [&](ShareResult r, const std::string& t) { results.push_back({r, t}); });

    // The record, and a copy of the picture beside it.
    std::vector<fs::path> kept;
    // A directory is listed in no fixed order, hence the sort; the extension then decides which is
    // the record and which the copy.
    for (auto& e : fs::directory_iterator(sheet().sharesDir())) kept.push_back(e.path());
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 2u);
    fs::path record = kept[0].extension() == ".json" ? kept[0] : kept[1];
    fs::path copy = kept[0].extension() == ".json" ? kept[1] : kept[0];
    // The name comes from the time down to the millisecond. The copy adds the file's place in the
    // request, so a first picture ends in "-1.png".
    EXPECT_TRUE(shaped(record.stem().string(), "share-####-##-##_##-##-##-###")) << record;
    EXPECT_EQ(copy.filename().string(), record.stem().string() + "-1.png");
    EXPECT_EQ(sheet().sharesDir(), dataDir_ / "shares");
    json r = json::parse(std::ifstream(record));
    EXPECT_EQ(r["subject"], request.subject);
    EXPECT_EQ(r["text"], request.text);
    EXPECT_EQ(r["target"], "");
    EXPECT_EQ(r["files"],
              (json::array({{{"source", picture.string()}, {"copy", copy.filename().string()}}})));
    // Opened in binary so that the comparison sees the bytes as stored, without newline
    // translation.
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(copy), bytes(picture));
    fs::remove(picture);  // the game rewrites it for the next share; the copy stays
    EXPECT_TRUE(fs::exists(copy));

    // The card: subject, text, thumbnail, OK.
    frames(5);
    Node* card = sheet().card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(textOf(cardPart(card, "Panel/Subject")), request.subject);
    EXPECT_EQ(textOf(cardPart(card, "Panel/Text")), request.text);
    auto* thumb = cardPart(card, "Panel/Picture/Thumbnail")->getComponent<engine::Image>();
    ASSERT_TRUE(thumb && thumb->sprite);
    // An uneven 8 by 4 size shows that the thumbnail really is this picture and that its sides are
    // not swapped.
    EXPECT_EQ(thumb->sprite->pixelSize, glm::ivec2(8, 4));
    EXPECT_TRUE(drawsText("Explore and release"));
    EXPECT_TRUE(results.empty()) << "nothing is reported before OK";

    tap(cardPart(card, "Panel/OK"));
    EXPECT_EQ(sheet().card(), nullptr);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, ShareResult::Shared);
    // More frames after OK must not report the result a second time.
    frames(2);
    EXPECT_EQ(results.size(), 1u);

    // One entry for the request and one for its outcome, tied together by the record's file name.
    auto shares = recorded("share");
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0]["op"], "share");
    EXPECT_EQ(shares[0]["files"], json::array({picture.string()}));
    EXPECT_EQ(shares[0]["record"], record.filename().string());
    EXPECT_EQ(
        shares[1],
        (json{{"op", "result"}, {"result", "Shared"}, {"record", record.filename().string()}}));
    // Nothing was written outside the shares folder but the picture the test made.
    for (auto& e : fs::recursive_directory_iterator(dataDir_)) {
        if (e.is_directory()) continue;
        std::string rel = fs::relative(e.path(), dataDir_).string();
        EXPECT_TRUE(rel.rfind("shares/", 0) == 0 || rel.rfind("prefs.db", 0) == 0) << rel;
    }
}

TEST_F(DesktopServicesTest, SharesWaitTheirTurnAndAPictureIsNotRequired) {
    fs::path notes = dataDir_ / "notes.txt";
    std::ofstream(notes) << "hello";
    std::vector<std::string> order;
    // The fields are files, subject, text and target, in that order. The second request has no
    // files at all.
    engine::ShareRequest a{{notes}, "First", "one", ""};
    engine::ShareRequest b{{}, "Second", "two", "any"};
    sheet().share(a, [&](ShareResult r, const std::string&) {
        order.push_back(std::string("first:") + engine::shareResultName(r));
    });
    sheet().share(b, [&](ShareResult r, const std::string&) {
        order.push_back(std::string("second:") + engine::shareResultName(r));
    });
    frames(1);
    Node* card = sheet().card();
    ASSERT_NE(card, nullptr);
    // waiting() counts the queue behind the open card, not the card itself: two shares were made
    // and one waits.
    EXPECT_EQ(sheet().waiting(), 1);
    EXPECT_EQ(textOf(cardPart(card, "Panel/Subject")), "First");
    EXPECT_EQ(textOf(cardPart(card, "Panel/Picture/Thumbnail")), "No picture");
    // The tap's own frames close the first card and open the second, so no further step is needed
    // before asking for it.
    tap(cardPart(card, "Panel/OK"));
    Node* next = sheet().card();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(textOf(cardPart(next, "Panel/Subject")), "Second");
    tap(cardPart(next, "Panel/OK"));
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first:Shared", "second:Shared"}));
    int records = 0, copies = 0;
    for (auto& e : fs::directory_iterator(sheet().sharesDir()))
        (e.path().extension() == ".json" ? records : copies)++;
    // Every share leaves a record, but only the first had a file to copy.
    EXPECT_EQ(records, 2);
    EXPECT_EQ(copies, 1) << "notes.txt copied as a .txt";
}

TEST_F(DesktopServicesTest, SharesTheDesktopCannotSendReportNotShared) {
    fs::path picture = writePicture("screenshot.png", {2, 2});
    struct Case {
        const char* name;
        engine::ShareRequest request;
        const char* error;
    };
    const Case cases[] = {
        {"missing file", {{dataDir_ / "gone.png"}, "s", "t", ""}, "file not found"},
        {"an app as target", {{picture}, "", "", "com.facebook.katana"}, "no app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::log::Capture logs;
        // Stays empty until the callback runs, which separates "not yet told" from "told
        // NotShared".
        std::optional<ShareResult> result;
        sheet().share(c.request, [&](ShareResult r, const std::string&) { result = r; });
        EXPECT_FALSE(result.has_value());
        frames(1);
        EXPECT_EQ(result, std::optional<ShareResult>(ShareResult::NotShared));
        EXPECT_EQ(sheet().card(), nullptr);
        // A refused share leaves nothing behind. The && matters: is_empty throws on a missing
        // path, so existence is tested first.
        EXPECT_FALSE(fs::exists(sheet().sharesDir()) && !fs::is_empty(sheet().sharesDir()));
        EXPECT_TRUE(logs.contains(c.error));
        auto last = recorded("share").back();
        EXPECT_EQ(last["result"], "NotShared");
        EXPECT_NE(last["error"].get<std::string>().find(c.error), std::string::npos);
    }
    // The desktop has no apps to send to, so a named package is refused while "any" is accepted.
    const std::pair<const char*, bool> targets[] = {
        {"", true}, {"any", true}, {"com.facebook.katana", false}, {"com.facebook.orca", false}};
    for (auto [target, available] : targets)
        EXPECT_EQ(sheet().isTargetAvailable(target), available) << target;
    EXPECT_EQ(
        recorded("share", "isTargetAvailable").back(),
        (json{{"op", "isTargetAvailable"}, {"target", "com.facebook.orca"}, {"result", false}}));
}

// --- the bundle ---------------------------------------------------------------------------------

TEST_F(DesktopServicesTest, TheDesktopBundleHasNoFakes) {
    // Pointer casts give null on a mismatch, so each service gets its own failure instead of one
    // exception ending the test.
    auto& s = eng().services();
    EXPECT_NE(dynamic_cast<engine::DesktopAdService*>(&s.ads()), nullptr);
    EXPECT_NE(dynamic_cast<engine::DesktopAnalytics*>(&s.analytics()), nullptr);
    EXPECT_NE(dynamic_cast<engine::DesktopShareSheet*>(&s.share()), nullptr);
    EXPECT_EQ(s.fakes().ads, nullptr);
    EXPECT_EQ(s.fakes().analytics, nullptr);
    EXPECT_EQ(s.fakes().share, nullptr);
    EXPECT_NE(s.fakes().answers, nullptr) << "the stand-in's fill";
}

}  // namespace
