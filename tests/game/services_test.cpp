// Store links, rating and social, the cross-promotion icons, sharing and the rate prompt's rule.
// What a player does with them end to end is in tests/scripts/home_*.jsonl; these are the rules
// and the failures a script cannot reach.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "engine/services/desktop/desktop_share_sheet.h"
#include "engine/services/fake_services.h"
#include "engine/services/services.h"
#include "engine/store/preference_store.h"
#include "game/game_types.h"
#include "game/services/AdsManager.h"
#include "game/services/RatePolicy.h"
#include "game/services/Sharing.h"
#include "game/services/StoreLinks.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;
using engine::Json;
namespace store_links = game::store_links;

namespace {

class GameServicesTest : public test::GameTest {
  protected:
    engine::FakeAnswers& fakes() { return *eng().services().fakes().answers; }
    std::vector<Json> recorded(const std::string& kind) {
        std::vector<Json> out;
        for (auto& e : eng().recorder().events())
            if (e.kind == kind) out.push_back(e.data);
        return out;
    }
    bool logged(const std::string& text) {
        for (auto& l : log_.lines())
            if (l.text == text) return true;
        return false;
    }
    engine::log::Capture log_;
    game::Sharing* makeSharing() {
        engine::Node* n = root("Sharing");
        auto* s = n->addComponent<game::Sharing>();
        frames(1);
        return s;
    }
    std::shared_ptr<engine::Sprite> picture() {
        auto s = std::make_shared<engine::Sprite>();
        s->name = "test picture";
        s->pixelSize = {4, 2};
        s->size = {4, 2};
        s->rgba.assign(4 * 2 * 4, 200);
        return s;
    }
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
    eng().recorder().clear();
    store_links::checkPackageAppIsPresent("com.android.vending");
    int gets = 0;
    for (auto& b : recorded("bridge"))
        if (b.value("method", "") == "get") ++gets;
    EXPECT_EQ(gets, 1);
}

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
    EXPECT_FALSE(store_links::checkPackageAppIsPresent("com.android.vending"));
}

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
    EXPECT_EQ(game::rate_policy::completedLevels(), 2);
}

TEST_F(GameServicesTest, CrossPromotionIconsAreFoundByTheirResourcePath) {
    for (int i = 0; i < game::AdsManager::TotalLinks; ++i) {
        auto icon = game::AdsManager::loadIcon("Ads/" + std::to_string(i));
        ASSERT_TRUE(icon) << i;
        EXPECT_EQ(icon->name, "ads/" + std::to_string(i));
    }
    eng().recorder().clear();
    EXPECT_FALSE(game::AdsManager::loadIcon("Ads/15"));
    EXPECT_TRUE(logged("cross-promotion icon not found: Ads/15"));
    // Store identifiers: one per icon, none twice.
    const auto& ids = game::AdsManager::storeIds();
    std::set<std::string_view> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
}

TEST_F(GameServicesTest, CaptureNamesCarryTheLocalTimeDayFirst) {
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
    std::ofstream(data / "kept.png") << "an earlier capture";
    eng().recorder().clear();
    sharing->ShareScreenshotWithText(picture(), false);
    frames(10);
    EXPECT_TRUE(recorded("share").empty());
    EXPECT_TRUE(log_.contains("share not made: "));
    // No toast object in this scene: the message is said in the log instead.
    EXPECT_TRUE(log_.contains("There is no toast object in the scene."));
    EXPECT_TRUE(fs::is_directory(data / "screenshot.png" / "inside"));
    EXPECT_EQ(bytes(data / "kept.png").size(), std::string("an earlier capture").size());
}

TEST_F(GameServicesTest, TheSocialShareGoesToThePackageThatIsThere) {
    game::Sharing* sharing = makeSharing();
    fakes().installedPackages = {"com.facebook.katana"};
    eng().recorder().clear();
    sharing->ShareScreenshotWithText(picture(), true);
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
    int calls = 0;
    game::Sharing::AppShared = [&] { ++calls; };
    sharing->ShareCallBack(engine::ShareResult::NotShared, "");
    sharing->ShareCallBack(engine::ShareResult::Unknown, "");
    EXPECT_EQ(calls, 0);
    sharing->ShareCallBack(engine::ShareResult::Shared, "x");
    sharing->ShareCallBack(engine::ShareResult::Shared, "x");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(game::Sharing::AppShared);
}

TEST_F(GameServicesTest, TheDesktopShareSheetKeepsExactlyWhatAPhoneIsHanded) {
    fs::path data = eng().services().info().persistentDataPath();
    eng().services().shareSheet = std::make_unique<engine::DesktopShareSheet>(data);
    game::Sharing* sharing = makeSharing();
    sharing->ShareScreenshotWithText(picture(), false);
    frames(2);
    std::vector<fs::path> records;
    for (auto& e : fs::directory_iterator(data / "shares"))
        if (e.path().extension() == ".json") records.push_back(e.path());
    ASSERT_EQ(records.size(), 1u);
    Json record = Json::parse(std::ifstream(records[0]));
    EXPECT_EQ(record["subject"], "Neatly");
    EXPECT_EQ(record["text"], game::Sharing::shareText(store_links::storeWebPage()));
    EXPECT_EQ(record["target"], "");
    ASSERT_EQ(record["files"].size(), 1u);
    EXPECT_EQ(record["files"][0]["source"], (data / "screenshot.png").string());
    // The copy is the picture's bytes to the last one.
    fs::path copy = data / "shares" / record["files"][0]["copy"].get<std::string>();
    EXPECT_EQ(bytes(copy), bytes(data / "screenshot.png"));
}

}  // namespace
