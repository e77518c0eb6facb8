// Store links, rating and social, the cross-promotion icons, sharing, the rate prompt's rule,
// toasts and the advertising glue.
// What a player does with them end to end is in tests/scripts/home_*.jsonl; these are the rules
// and the failures a script cannot reach.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "engine/services/desktop/desktop_share_sheet.h"
#include "engine/services/fake_services.h"
#include "engine/services/services.h"
#include "engine/store/preference_store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/game_types.h"
#include "game/services/CrossPromoTile.h"
#include "game/services/RatePolicy.h"
#include "game/services/Sharing.h"
#include "game/services/StoreLinks.h"
#include "game/services/Toast.h"
#include "game/services/appAds.h"
#include "game/state/GlobalValues.h"
#include "game/state/LevelProgress.h"
#include "game/state/SoundsManager.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;
using engine::Json;
namespace store_links = game::store_links;
using game::GlobalValues;

namespace {

// Fixture for the store link, rating, icon, sharing and toast-less tests. It starts no scene
// itself, so each test adds just the nodes it needs, steers the fake services through `fakes()`,
// and reads results back from the recorder and the captured log.
class GameServicesTest : public test::GameTest {
  protected:
    // The answers are reached by reference, so a test can change what the fakes reply halfway
    // through, as the installed package list is changed between two shares.
    engine::FakeAnswers& fakes() { return *eng().services().fakes().answers; }
    // Compares the whole line, unlike the capture's `contains`, which the tests also use with just
    // the start of a message.
    bool logged(const std::string& text) {
        for (auto& l : log_.lines())
            if (l.text == text) return true;
        return false;
    }
    // Captures from the moment the fixture object is built, before the test body runs, so a test
    // that counts lines has to clear it first.
    engine::log::Capture log_;
    // Puts the component on a root node and runs one frame before handing it back, so a test
    // starts with a component that has already been through a frame.
    game::Sharing* makeSharing() {
        engine::Node* n = root("Sharing");
        auto* s = n->addComponent<game::Sharing>();
        frames(1);
        return s;
    }
    // A picture made in memory with no file behind it: 4 x 2 pixels at 4 bytes each, so 32 bytes,
    // all 200. The byte count has to follow `pixelSize` if that is changed.
    std::shared_ptr<engine::Sprite> picture() {
        auto s = std::make_shared<engine::Sprite>();
        s->name = "test picture";
        s->pixelSize = {4, 2};
        s->size = {4, 2};
        s->rgba.assign(4 * 2 * 4, 200);
        return s;
    }
    // Reads in binary mode so that no byte is translated on the way. A file that cannot be opened
    // comes back as an empty vector rather than as an error.
    static std::vector<char> bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(GameServicesTest, LinksAreBuiltFromTheGamesOwnIdentifier) {
    EXPECT_EQ(store_links::rateLink(true), "market://details?id=com.neatlygames.neatly");
    EXPECT_EQ(store_links::rateLink(false),
              "https://play.google.com/store/apps/details?id=com.neatlygames.neatly");
    EXPECT_EQ(store_links::storeWebPage(), store_links::rateLink(false));
    EXPECT_EQ(store_links::likeLink(true), "fb://page/104857600123456");
    EXPECT_EQ(store_links::likeLink(false), "https://www.facebook.com/neatlygames");
    // Every link is one the opener takes as it stands.
    for (const std::string& link : {store_links::rateLink(true), store_links::rateLink(false),
                                    store_links::likeLink(true), store_links::likeLink(false)})
        EXPECT_TRUE(engine::isOpenableUrl(link)) << link;
}

// The name must match whole and in the same letter case: a longer name that begins with the one
// asked for does not count, nor does an empty name, even with a package installed.
TEST_F(GameServicesTest, AnAppCountsAsInstalledOnlyUnderItsExactPackageName) {
    struct Case {
        std::vector<std::string> installed;
        std::string asked;
        bool present;
    };
    const Case cases[] = {
        {{}, "com.android.vending", false},
        {{"com.android.vending"}, "com.android.vending", true},
        {{"a.b", "c.d", "com.google.market"}, "com.google.market", true},
        {{"Com.Android.Vending"}, "com.android.vending", false},
        {{"com.android.vending.extra"}, "com.android.vending", false},
        {{"com.facebook.katana"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        fakes().installedPackages = c.installed;
        EXPECT_EQ(store_links::checkPackageAppIsPresent(c.asked), c.present);
    }
    // The walk stops at the match: one entry and one field read for the first package.
    fakes().installedPackages = {"com.android.vending", "x.y", "z.w"};
    // Drops the bridge calls made by the table above, so the count below belongs to the single
    // question that follows.
    eng().recorder().clear();
    store_links::checkPackageAppIsPresent("com.android.vending");
    int gets = 0;
    for (auto& b : recorded("bridge"))
        if (b.value("method", "") == "get") ++gets;
    // The match is the first of three packages, so a walk that carried on to the end would read a
    // field for each and give 3.
    EXPECT_EQ(gets, 1);
}

// The package is on the installed list here, so the answer false can come from nothing but the
// failure. The bridge's message must reach the log in a single error line, and no exception may
// reach the caller.
TEST_F(GameServicesTest, AFailingBridgeAnswersNotInstalledWithOneErrorLine) {
    fakes().installedPackages = {"com.android.vending"};
    fakes().bridgeFailure = "java.lang.SecurityException: denied";
    log_.clear();
    EXPECT_FALSE(store_links::checkPackageAppIsPresent("com.android.vending"));
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].text, "Error Message : java.lang.SecurityException: denied");
    EXPECT_EQ(log_.lines()[0].level, engine::LogLevel::Error);
    // The desktop has no activity at all: the same answer.
    eng().services().androidBridge = std::make_unique<engine::DesktopAndroidBridge>();
    // The fake's list still names the package, but the bridge asked is now the desktop one, so the
    // list no longer has a say.
    EXPECT_FALSE(store_links::checkPackageAppIsPresent("com.android.vending"));
}

// Both conditions must hold: ten completed levels do not make up for an unfinished tutorial, and a
// finished tutorial still waits for the third level, so 2 is refused and 3 accepted.
TEST_F(GameServicesTest, TheRatePromptWaitsForAPlayerWhoHasPlayed) {
    struct Case {
        bool tutorialDone;
        int completed;
        bool ask;
    };
    const Case cases[] = {{false, 0, false}, {false, 10, false}, {true, 0, false},
                          {true, 2, false},  {true, 3, true},    {true, 34, true}};
    for (const Case& c : cases)
        EXPECT_EQ(game::rate_policy::mayAsk(c.tutorialDone, c.completed), c.ask)
            << c.tutorialDone << " " << c.completed;
    // Counted from the stored flags: exactly 1 is completed, a stray 2 is not.
    eng().prefs().setInt("LevelCompleted0", 1);
    eng().prefs().setInt("LevelCompleted7", 1);
    eng().prefs().setInt("LevelCompleted8", 2);
    eng().prefs().setInt("LevelCompleted99", 1);  // no such level
    // Four flags are stored and two count: levels 0 and 7. Level 8 holds a 2, and 99 lies outside
    // the series.
    EXPECT_EQ(game::LevelProgress::completedCount(), 2);
}

TEST_F(GameServicesTest, CrossPromotionIconsAreFoundByTheirResourcePath) {
    for (int i = 0; i < game::CrossPromoTile::TotalLinks; ++i) {
        // Asked for as "Ads/0", the icon answers to the name "ads/0": the lookup accepts the
        // capital, while the sprite carries the lower-case path.
        auto icon = game::CrossPromoTile::loadIcon("Ads/" + std::to_string(i));
        ASSERT_TRUE(icon) << i;
        EXPECT_EQ(icon->name, "ads/" + std::to_string(i));
    }
    eng().recorder().clear();
    // A missing icon gives an empty result and a log line with the path as it was asked for,
    // capital included.
    EXPECT_FALSE(game::CrossPromoTile::loadIcon("Ads/15"));
    EXPECT_TRUE(logged("cross-promotion icon not found: Ads/15"));
    // Store identifiers: one per icon, none twice.
    const auto& ids = game::CrossPromoTile::storeIds();
    // A set drops repeats, so equal sizes mean that no identifier occurs twice.
    std::set<std::string_view> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
}

TEST_F(GameServicesTest, CaptureNamesCarryTheLocalTimeDayFirst) {
    // `std::tm` counts months from 0 and years from 1900, so month 2 is March and year 126 is
    // 2026. The single-digit day, hour, minute and second show that each is padded to two digits.
    std::tm t{};
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 126;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 1;
    EXPECT_EQ(game::Sharing::timeStamp(t), "05-03-2026_09:07:01");
    EXPECT_EQ(game::Sharing::shareText("https://x.y/z"),
              "Explore and release your Inner artist as did I\nhttps://x.y/z\n");
}

TEST_F(GameServicesTest, APictureThatCannotBeWrittenIsToldAndSharesNothing) {
    game::Sharing* sharing = makeSharing();
    fs::path data = eng().services().info().persistentDataPath();
    // Something that is not a file stands where the picture goes, and cannot be removed.
    fs::create_directories(data / "screenshot.png" / "inside");
    // A neighbouring file that the failed share must leave alone. The temporary stream closes at
    // the end of this statement, so the text is on disk before the share begins.
    std::ofstream(data / "kept.png") << "an earlier capture";
    eng().recorder().clear();
    sharing->ShareScreenshotWithText(picture(), false);
    // This kind of share may take some frames to go out, so several pass before the test concludes
    // that none was made.
    frames(10);
    EXPECT_TRUE(recorded("share").empty());
    EXPECT_TRUE(log_.contains("share not made: "));
    // No toast object in this scene: the message is said in the log instead.
    EXPECT_TRUE(log_.contains("There is no toast object in the scene."));
    EXPECT_TRUE(fs::is_directory(data / "screenshot.png" / "inside"));
    EXPECT_EQ(bytes(data / "kept.png").size(), std::string("an earlier capture").size());
}

// The candidate packages are asked in a fixed order and the first one present gets the share. With
// the second installed, the record holds two questions and one share; with none installed, four
// questions and a log line.
TEST_F(GameServicesTest, TheSocialShareGoesToThePackageThatIsThere) {
    game::Sharing* sharing = makeSharing();
    fakes().installedPackages = {"com.facebook.katana"};
    eng().recorder().clear();
    sharing->ShareScreenshotWithText(picture(), true);
    // No frame runs between the call and this reading, so the social share has to be finished by
    // the time the call returns.
    auto shares = recorded("share");
    ASSERT_EQ(shares.size(), 3u);  // orca asked, katana asked, the share
    EXPECT_EQ(shares[0]["target"], "com.facebook.orca");
    EXPECT_EQ(shares[1]["target"], "com.facebook.katana");
    EXPECT_EQ(shares[2]["op"], "share");
    EXPECT_EQ(shares[2]["target"], "com.facebook.katana");
    EXPECT_EQ(shares[2]["subject"], "");
    EXPECT_EQ(shares[2]["text"], "");
    EXPECT_EQ(shares[2]["result"], "Shared");

    fakes().installedPackages = {};
    eng().recorder().clear();
    sharing->ShareScreenshotWithText(picture(), true);
    shares = recorded("share");
    ASSERT_EQ(shares.size(), 4u);  // the four questions, no share
    for (auto& s : shares) EXPECT_EQ(s["op"], "isTargetAvailable");
    EXPECT_TRUE(logged("Facebook Isn't installed at this device !"));
}

TEST_F(GameServicesTest, TheSharedCallbackRunsOnceForASharedResult) {
    game::Sharing* sharing = makeSharing();
    // `AppShared` is static and outlives the test, while the lambda refers to this local counter.
    // It must be empty again by the end, or a later share would write to a variable that is gone.
    int calls = 0;
    game::Sharing::AppShared = [&] { ++calls; };
    sharing->ShareCallBack(engine::ShareResult::NotShared, "");
    sharing->ShareCallBack(engine::ShareResult::Unknown, "");
    EXPECT_EQ(calls, 0);
    sharing->ShareCallBack(engine::ShareResult::Shared, "x");
    sharing->ShareCallBack(engine::ShareResult::Shared, "x");
    // The first shared result runs the callback and empties it, so the second finds nothing to
    // run. The two other results before it neither ran it nor used it up.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(game::Sharing::AppShared);
}

TEST_F(GameServicesTest, TheDesktopShareSheetKeepsExactlyWhatAPhoneIsHanded) {
    fs::path data = eng().services().info().persistentDataPath();
    // Swaps the fake for the real desktop sheet, which writes under `shares` in the data
    // directory. From here the evidence is files on disk, not recorder events.
    eng().services().shareSheet = std::make_unique<engine::DesktopShareSheet>(data);
    game::Sharing* sharing = makeSharing();
    sharing->ShareScreenshotWithText(picture(), false);
    frames(2);
    std::vector<fs::path> records;
    // The directory holds the copied picture beside its record, so the files are told apart by
    // extension.
    for (auto& e : fs::directory_iterator(data / "shares"))
        if (e.path().extension() == ".json") records.push_back(e.path());
    ASSERT_EQ(records.size(), 1u);
    Json record = Json::parse(std::ifstream(records[0]));
    EXPECT_EQ(record["subject"], "Neatly");
    EXPECT_EQ(record["text"], game::Sharing::shareText(store_links::storeWebPage()));
    EXPECT_EQ(record["target"], "");
    ASSERT_EQ(record["files"].size(), 1u);
    // `source` is the full path of the original, while `copy` is a name inside `shares`, which is
    // why it is joined to that directory below.
    EXPECT_EQ(record["files"][0]["source"], (data / "screenshot.png").string());
    // The copy is the picture's bytes to the last one.
    fs::path copy = data / "shares" / record["files"][0]["copy"].get<std::string>();
    EXPECT_EQ(bytes(copy), bytes(data / "screenshot.png"));
}

// --- toast ------------------------------------------------------------------------------------

class ToastTest : public test::GameTest {
  protected:
    // Borrowed from the running scene, which owns it, so it is good only until another scene is
    // loaded.
    game::Toast* toast = nullptr;
    void SetUp() override {
        // The base set-up must come first, since starting the game needs its engine. If the
        // assertion below fails, GoogleTest skips the test body, so tests can use `toast` without
        // checking it.
        test::GameTest::SetUp();
        startGame();
        toast = game::Toast::instance.get();
        ASSERT_TRUE(toast);
    }
    float alpha() { return toast->canvasGroup->alpha; }
    // Frames until the alpha first reaches `target` (from above or below).
    int framesUntil(float target) {
        // A frame runs before each look, so an alpha already at the target is not reported as 0
        // frames. The result is at least 1, or -1 when 1999 frames pass without a match. The
        // tolerance is far below the 0.05 fade step, so a neighbouring step cannot match.
        for (int f = 1; f < 2000; ++f) {
            frames(1);
            if (std::abs(alpha() - target) < 1e-4f) return f;
        }
        return -1;
    }
};

TEST_F(ToastTest, AMessageFadesInHoldsOnRealTimeAndFadesOut) {
    EXPECT_FLOAT_EQ(alpha(), 0.f);
    // With the time scale at 0, a fade or hold measured in game time would stand still and the
    // frame counts below would never be reached.
    eng().time().timeScale = 0;  // a paused game still sees the whole cycle
    game::Toast::Show("AD Not Available", 1.5f);
    // `Show` takes the first step itself, before any frame has run. That leaves 19 of the 20 steps
    // for the count on the next line.
    EXPECT_FLOAT_EQ(alpha(), 0.05f);
    EXPECT_EQ(framesUntil(1.f), 19) << "20 steps of 0.05, one a frame";
    frames(1);
    EXPECT_EQ(toast->toastText->text, "AD Not Available");
    int held = framesUntil(0.95f);
    // At 60 frames a second, 1.5 s is 90 frames. The count ends on the first step of the fade out,
    // 0.95, and the margin of 2 allows for the frames at either end of the hold.
    EXPECT_NEAR(held, 90, 2) << "1.5 s fully shown";
    // From 0.95 down to 0 is again 19 steps of 0.05.
    EXPECT_EQ(framesUntil(0.f), 19);
    frames(5);
    EXPECT_FLOAT_EQ(alpha(), 0.f);
}

TEST_F(ToastTest, ASecondMessageRestartsTheCycleWithItsOwnDuration) {
    game::Toast::Show("first", 5);
    frames(10);
    game::Toast::Show("second", 0);
    // Ten frames in, the first message stood at about 0.55. The second starts from the first step
    // again instead of carrying on from there.
    EXPECT_FLOAT_EQ(alpha(), 0.05f);
    EXPECT_EQ(toast->message, "second");
    // Were the first cycle still running, two fades would move the same alpha and the count would
    // not be 19.
    EXPECT_EQ(framesUntil(1.f), 19);
    // A zero hold still shows the message fully for the one frame between the fades.
    frames(1);
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    frames(1);
    EXPECT_FLOAT_EQ(alpha(), 0.95f);
    EXPECT_EQ(framesUntil(0.f), 19);
}

TEST_F(ToastTest, DisableHidesAtOnceAndALaterShowIsNotFadedOutByTheOldOne) {
    game::Toast::Show("first", 1);
    framesUntil(1.f);
    // Puts the first message 10 frames into its 60-frame hold, so its fade out would have fallen
    // due about 50 frames after the `Disable` below.
    frames(10);
    game::Toast::Disable();
    EXPECT_FLOAT_EQ(alpha(), 0.f);
    game::Toast::Show("second", 2);
    framesUntil(1.f);
    // The fade in and these 90 frames go well beyond that point, yet use just 90 of the second
    // message's 120 hold frames.
    seconds(1.5);  // past the end of the first message's hold
    EXPECT_FLOAT_EQ(alpha(), 1.f) << "the second message keeps its own 2 s";
    // Another 60 frames bring it to 150, past the 120-frame hold, so its own fade out has begun.
    seconds(1);
    EXPECT_LT(alpha(), 1.f);
}

// Covers both ways of having no toast: none made yet, and one destroyed with its scene. After the
// scene change `instance` must read as empty, so that `Show` logs instead of reaching for the old
// object.
TEST_F(GameServicesTest, AShowWithoutAToastObjectOnlyLogs) {
    engine::log::Capture log;
    game::Toast::Show("AD Not Available", 1.5f);
    EXPECT_TRUE(log.contains("There is no toast object in the scene."));
    startGame();
    ASSERT_TRUE(game::Toast::instance);
    eng().loadSceneNow("testbed");  // the toast goes with its scene (Home has its own)
    log.clear();
    game::Toast::Show("AD Not Available", 1.5f);
    EXPECT_TRUE(log.contains("There is no toast object in the scene."));
}

// --- advertising glue -------------------------------------------------------------------------

class AdsTest : public test::GameTest {
  protected:
    // The fake service, through which a test plays the platform's part: finishing initialisation
    // and sending app state changes.
    engine::FakeAdService& ads() { return *eng().services().fakes().ads; }
    // Builds the object from the game's own template and keeps it alive across scene loads,
    // without going through the Home scene.
    void makeAdsObject() {
        auto templ = eng().resources().templ("AdsObject");
        ASSERT_TRUE(templ);
        engine::Node* n = engine::instantiate(*templ, nullptr);
        ASSERT_TRUE(n);
        eng().keepAlive(*n);
    }
};

TEST_F(AdsTest, TheBannerWaitsForTheServiceToBeReady) {
    std::string error;
    // Has to be set before the object is made, because the object starts initialisation by itself
    // within its first frames.
    ASSERT_TRUE(eng().services().fakes().answers->apply({{"adsReady", false}}, error));
    makeAdsObject();
    frames(3);
    EXPECT_EQ(count(adOps(), "initialise"), 1);
    EXPECT_EQ(count(adOps(), "showBanner"), 0);
    ads().completeInitialisation();
    frames(1);
    auto banners = recorded("ad");
    int shown = 0;
    // Initialisation is recorded on the same channel, so the banner is picked out by its
    // operation. The recorder was not cleared, so the count of 1 covers the whole test, the wait
    // included.
    for (auto& a : banners)
        if (a["op"] == "showBanner") {
            ++shown;
            EXPECT_EQ(a["position"], "bottom");
            EXPECT_EQ(a["size"], "standard");
        }
    EXPECT_EQ(shown, 1);
}

TEST_F(AdsTest, ForegroundAsksForOneAppOpenAdOnTheNextFrameBackgroundForNone) {
    makeAdsObject();
    frames(2);
    engine::log::Capture log;
    // Forgets what the object did while starting up, so the counts below belong to the two
    // notifications.
    eng().recorder().clear();
    ads().notifyAppState(engine::AppState::Background);
    EXPECT_TRUE(log.contains("App State is Background"));
    frames(2);
    EXPECT_EQ(count(adOps(), "showAppOpenAd"), 0);

    ads().notifyAppState(engine::AppState::Foreground);
    EXPECT_TRUE(log.contains("App State is Foreground"));
    EXPECT_EQ(count(adOps(), "showAppOpenAd"), 0) << "left to the main loop";
    frames(1);
    EXPECT_EQ(count(adOps(), "showAppOpenAd"), 1);
    // The request is used up by the frame that serves it; further frames must not ask again.
    frames(3);
    EXPECT_EQ(count(adOps(), "showAppOpenAd"), 1);
}

TEST_F(AdsTest, ANotificationFromAnotherThreadLogsOnlyOnTheMainLoop) {
    makeAdsObject();
    frames(2);
    engine::log::Capture log;
    eng().recorder().clear();
    // Joining at once means the notification has been fully delivered before the checks, so a
    // silent log shows that it was held back, not that it was late. On the main thread, by
    // contrast, the same notification logs straight away.
    std::thread([&] { ads().notifyAppState(engine::AppState::Foreground); }).join();
    EXPECT_FALSE(log.contains("App State is")) << "the log belongs to the main loop";
    frames(1);
    EXPECT_TRUE(log.contains("App State is Foreground"));
    EXPECT_EQ(count(adOps(), "showAppOpenAd"), 1);
}

// Three visits to Home must leave one initialisation, one subscription and one sound manager. A
// second subscription would make each return to the foreground ask for more than one ad.
TEST_F(AdsTest, TheHomeSceneMakesTheRunWideObjectsOnce) {
    for (int visit = 0; visit < 3; ++visit) {
        ASSERT_EQ(eng().loadSceneNow("Home"), "");
        frames(2);
    }
    EXPECT_EQ(count(adOps(), "initialise"), 1);
    EXPECT_EQ(count(adOps(), "subscribeAppState"), 1);
    EXPECT_EQ(ads().appStateSubscribers(), 1);
    int analyticsInit = 0;
    // The comparison gives true or false, which adds 1 or 0 to the count.
    for (auto& a : recorded("analytics")) analyticsInit += a["type"] == "initialise";
    EXPECT_EQ(analyticsInit, 1);
    EXPECT_TRUE(game::appAds::isAdsObjectLoaded);
    EXPECT_TRUE(GlobalValues::isRunObjectsCreated);
    int managers = 0;
    // Walks the nodes themselves, since the `controller` pointer would look the same with a second
    // manager beside it.
    eng().forEachNode(
        [&](engine::Node& n) { managers += n.getComponent<game::SoundsManager>() != nullptr; });
    EXPECT_EQ(managers, 1);
    EXPECT_TRUE(game::SoundsManager::controller);

    GlobalValues::isLevelSelected = true;
    ASSERT_EQ(eng().loadSceneNow("Home"), "");
    // Checked with no frame in between, so the pick is cleared during the load itself.
    EXPECT_FALSE(GlobalValues::isLevelSelected) << "home clears the pick";
}

}  // namespace

// --- pacing of full-screen ads ----------------------------------------------------------------

TEST(AdPacing, AnInterstitialWaitsForFiveLevelsThenTheGapAfterTheLastFullScreenAd) {
    // A time of -1 for `lastAd` marks that no ad has been shown in this run; it is not a moment to
    // measure from. In the third case 0 - (-1) is just 1 s of a 90 s gap, and the ad is due all
    // the same.
    struct Case {
        const char* name;
        int completed;
        double now, lastAd;
        float gap;
        bool due;
    };
    for (Case c : {Case{"a new player, no ad yet this run", 0, 500, -1, 90, false},
                   Case{"four levels done", 4, 500, -1, 90, false},
                   Case{"five levels done, none shown yet this run", 5, 0, -1, 90, true},
                   Case{"one second short of the gap", 12, 99, 10, 90, false},
                   Case{"the gap to the second", 12, 100, 10, 90, true},
                   Case{"a gap of 0 holds nothing back", 5, 10, 10, 0, true},
                   Case{"a gap of 0 does not make a new player watch", 4, 10, 10, 0, false},
                   Case{"a shorter gap set on the ads object", 34, 21, 10, 10, true}}) {
        SCOPED_TRACE(c.name);
        // Both rules must pass: at least five levels, and the gap elapsed, with its last second
        // included. With the last ad at 10 and a gap of 90, 99 gives 89 and is refused, while 100
        // gives 90 and is due.
        EXPECT_EQ(game::ads_glue::interstitialDue(c.completed, c.now, c.lastAd, c.gap), c.due);
    }
}
