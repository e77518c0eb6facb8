/*
 * Runs the platform services, which cover ads, analytics, sharing, an Android bridge, link opening
 * and screen capture, mostly as fakes inside the test engine. A test sets the desired outcome in
 * answers(), calls a service, advances frames so that callbacks can arrive, then checks both the
 * callback's values and the event that the recorder kept. Order matters: answers must be set
 * before the call they are meant for, and results are looked for only after a frame. A few tests
 * build the desktop bridge, opener or service bundle directly, to compare their behaviour with the
 * fakes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/render/draw_list.h"
#include "engine/services/fake_services.h"
#include "engine/services/services.h"
#include "support/engine_fixture.h"

using engine::AppState;
using engine::ShareResult;
using nlohmann::json;

namespace {

class ServicesTest : public test::EngineTest {
  protected:
    engine::Services& services() { return eng().services(); }
    // Dereferences the fakes held by the engine's bundle. A desktop bundle leaves several of these
    // pointers null, as the bundle test checks, so the helper suits fake bundles.
    engine::FakeAnswers& answers() { return *services().fakes().answers; }
    engine::FakeAdService& fakeAds() { return *services().fakes().ads; }
    // Returns copies in the order of recording. The result is empty when no event has that kind,
    // so uses of back() or an index need a call of that service first.
    std::vector<json> recorded(const std::string& kind) {
        std::vector<json> out;
        for (auto& e : eng().recorder().events())
            if (e.kind == kind) out.push_back(e.data);
        return out;
    }
    std::filesystem::path writeFile(const std::string& name) {
        auto p = dataDir_ / name;
        // The stream is a temporary, so the file is flushed and closed when this statement ends.
        // One byte is enough where a test needs the file to exist, not to be a picture.
        std::ofstream(p) << "x";
        return p;
    }
};

// --- ads ----------------------------------------------------------------------------------------

TEST_F(ServicesTest, RewardedAdsAnswerAsSetWithTheResultOnTheNextFrame) {
    struct Case {
        bool video, interstitial, earned;
        bool videoReward, interstitialReward;  // what each show's callback gets
    };
    // A reward needs both an available ad and earned = true. In the third row the video is
    // missing, so its callback gets false although rewards are on, while the interstitial still
    // pays out.
    const Case cases[] = {{true, true, true, true, true},
                          {true, false, false, false, false},
                          {false, true, true, false, true},
                          {false, false, true, false, false}};
    for (const Case& c : cases) {
        answers().rewardedVideo = c.video;
        answers().rewardedInterstitial = c.interstitial;
        answers().rewardEarned = c.earned;
        auto& ads = services().ads();
        EXPECT_EQ(ads.isRewardedVideoAvailable(), c.video);
        EXPECT_EQ(ads.isRewardedInterstitialAvailable(), c.interstitial);

        std::vector<bool> video, inter;
        ads.showRewardedVideo([&](bool done) { video.push_back(done); });
        ads.showRewardedInterstitial([&](bool done) { inter.push_back(done); });
        EXPECT_TRUE(video.empty() && inter.empty()) << "never inside the call";
        frames(1);
        EXPECT_EQ(video, std::vector<bool>{c.videoReward});
        EXPECT_EQ(inter, std::vector<bool>{c.interstitialReward});
        // Two more frames would expose a callback that is delivered again.
        frames(2);
        EXPECT_EQ(video.size(), 1u) << "once";
    }
    auto ads = recorded("ad");
    ASSERT_FALSE(ads.empty());
    // Index 2 belongs to the first row: the two availability queries are recorded ahead of it, and
    // that row has the video both shown and rewarded.
    EXPECT_EQ(ads[2], (json{{"op", "showRewardedVideo"}, {"shown", true}, {"rewarded", true}}));
}

TEST_F(ServicesTest, InitialisationCompletesOnTheMainLoopAndOnlyThenIsReady) {
    auto& ads = services().ads();
    int ready = 0;
    ads.initialise([&] { ++ready; });
    EXPECT_EQ(ready, 0);
    frames(1);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(ads.isInitialised());
    frames(3);
    EXPECT_EQ(ready, 1);

    // A service that is slow to get ready: nothing until it is.
    eng().recorder().clear();
    // A separate bundle, because the engine's own ads service has just been initialised and could
    // no longer show the waiting state.
    auto fresh = engine::Services::makeFakes();
    // Has to be false before initialise() is called, otherwise the service would get ready on the
    // next frame.
    fresh->fakes().answers->adsReady = false;
    auto& slow = *fresh->fakes().ads;
    // The banner is requested from inside the callback, so its visibility also shows whether the
    // callback ran. fresh must outlive the frames below, since the lambda keeps a reference to its
    // ads service.
    slow.initialise(
        [&] { slow.showBanner(engine::BannerPosition::Bottom, engine::BannerSize::Adaptive); });
    // One frame was enough above; five without readiness show that the service is waiting for
    // completeInitialisation().
    frames(5);
    EXPECT_FALSE(slow.isInitialised());
    EXPECT_FALSE(slow.bannerVisible());
    slow.completeInitialisation();
    frames(1);
    EXPECT_TRUE(slow.bannerVisible());
    // These fakes belong to a different bundle, yet their events land in the engine's recorder,
    // which is why it was cleared first.
    EXPECT_EQ(
        recorded("ad").back(),
        (json{
            {"op", "showBanner"}, {"position", "bottom"}, {"size", "adaptive"}, {"ready", true}}));
}

TEST_F(ServicesTest, InterstitialAndAppOpenAdsReturnAtOnceAndCloseOnTheNextFrame) {
    auto& ads = services().ads();
    for (bool available : {true, false}) {
        answers().interstitial = available;
        answers().appOpen = available;
        EXPECT_EQ(ads.isInterstitialLoaded(), available);
        EXPECT_EQ(ads.isAppOpenAdAvailable(), available);
        int closed = 0;
        ads.showInterstitial([&] { ++closed; });
        ads.showAppOpenAd();  // no closing callback: fine
        EXPECT_EQ(closed, 0);
        frames(1);
        EXPECT_EQ(closed, 1) << "closing is reported even when no ad showed";
        auto rec = recorded("ad");
        // The app-open ad is shown last in each round, so its event is the latest one, recorded
        // even when nothing was shown.
        EXPECT_EQ(rec.back(), (json{{"op", "showAppOpenAd"}, {"shown", available}}));
    }
}

TEST_F(ServicesTest, AppStateFromAnotherThreadReachesTheMainLoopThroughRunOnMainLoop) {
    auto& ads = services().ads();
    std::vector<std::string> handled;
    std::vector<std::thread::id> ranOn;
    ads.subscribeAppState([&](AppState state) {
        // What a handler may do off the main loop: capture, then hand over.
        ads.runOnMainLoop([&, state] {
            handled.push_back(engine::appStateName(state));
            ranOn.push_back(std::this_thread::get_id());
        });
    });
    std::thread platform([&] {
        fakeAds().notifyAppState(AppState::Background);
        fakeAds().notifyAppState(AppState::Foreground);
    });
    // Joining first means that both notifications have been delivered, so the empty list below
    // proves that the handler merely queued its work. It also keeps handled from being read while
    // the other thread is active.
    platform.join();
    EXPECT_TRUE(handled.empty());
    frames(1);
    EXPECT_EQ(handled, (std::vector<std::string>{"Background", "Foreground"}));
    // frames() runs the main loop on the test's own thread, so this is the id that the queued work
    // must report.
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(fakeAds().appStateSubscribers(), 1);

    fakeAds().notifyAppState(AppState::Foreground);  // from the main thread it is recorded
    EXPECT_EQ(recorded("ad").back(), (json{{"op", "appState"}, {"state", "Foreground"}}));
}

// --- analytics ----------------------------------------------------------------------------------

TEST_F(ServicesTest, AnalyticsEventsAreRecordedAsSent) {
    auto& a = services().analytics();
    a.initialise();
    a.progressionEvent(engine::ProgressionStatus::Start, "RuduviZivur7");
    a.progressionEvent(engine::ProgressionStatus::Complete, "RuduviZivur7", 3);
    // A score of 0 is kept as a score, whereas the Start event, sent without one, has no score key
    // at all.
    a.progressionEvent(engine::ProgressionStatus::Fail, "RotationLevel2", 0);
    // The id goes through unchanged, trailing colon included.
    a.designEvent("Neatly:1.0:Open Level:");
    EXPECT_EQ(recorded("analytics"),
              (std::vector<json>{
                  {{"type", "initialise"}},
                  {{"type", "progression"}, {"status", "start"}, {"progression", "RuduviZivur7"}},
                  {{"type", "progression"},
                   {"status", "complete"},
                   {"progression", "RuduviZivur7"},
                   {"score", 3}},
                  {{"type", "progression"},
                   {"status", "fail"},
                   {"progression", "RotationLevel2"},
                   {"score", 0}},
                  {{"type", "design"}, {"id", "Neatly:1.0:Open Level:"}}}));
}

// --- share sheet --------------------------------------------------------------------------------

TEST_F(ServicesTest, SharesAreRecordedAndAnsweredOnTheNextFrame) {
    auto& sheet = services().share();
    // Written before sharing because a missing file makes the share fail, as the next test shows.
    auto picture = writeFile("screenshot.png");
    answers().shareChosenTarget = "com.example.chat";
    std::vector<std::pair<ShareResult, std::string>> results;
    auto keep = [&](ShareResult r, const std::string& t) { results.emplace_back(r, t); };

    // The fields are files, subject, text and target. An empty target leaves the choice to the
    // sheet, which the fake answers with shareChosenTarget.
    sheet.share({{picture}, "Neatly", "Explore\nhttps://example.com\n", ""}, keep);
    EXPECT_TRUE(results.empty());
    frames(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::make_pair(ShareResult::Shared, std::string("com.example.chat")));
    // The event keeps the target that was requested, here empty; the one chosen in the sheet
    // reaches the callback alone.
    EXPECT_EQ(recorded("share").back(), (json{{"op", "share"},
                                              {"files", {picture.string()}},
                                              {"subject", "Neatly"},
                                              {"text", "Explore\nhttps://example.com\n"},
                                              {"target", ""},
                                              {"result", "Shared"}}));

    answers().shareResult = ShareResult::NotShared;  // the person closed the sheet
    sheet.share({{picture}, "", "", ""}, keep);
    frames(1);
    // shareChosenTarget is still set from before, yet a share that did not happen reports an empty
    // target.
    EXPECT_EQ(results.back(), std::make_pair(ShareResult::NotShared, std::string()));
}

TEST_F(ServicesTest, ShareThatCannotBeSentSaysNotShared) {
    auto& sheet = services().share();
    auto picture = writeFile("icon.png");
    std::vector<ShareResult> results;
    auto keep = [&](ShareResult r, const std::string&) { results.push_back(r); };
    engine::log::Capture log;

    sheet.share({{dataDir_ / "never-written.png"}, "s", "t", ""}, keep);
    sheet.share({{picture}, "", "", "com.facebook.katana"}, keep);  // not installed
    // Installed after the second request but before the frame that answers it. That request still
    // ends as NotShared, so the outcome is settled during the call and just its delivery waits.
    answers().installedPackages = {"com.facebook.katana"};
    sheet.share({{picture}, "", "", "com.facebook.katana"}, keep);
    frames(1);
    // Three requests are answered within one frame, in the order in which they were made.
    EXPECT_EQ(results, (std::vector<ShareResult>{ShareResult::NotShared, ShareResult::NotShared,
                                                 ShareResult::Shared}));
    EXPECT_TRUE(log.contains("never-written.png"));
    auto rec = recorded("share");
    EXPECT_EQ(rec[0]["error"], "file not found: " + (dataDir_ / "never-written.png").string());
}

TEST_F(ServicesTest, ShareTargetTestMatchesExactPackageNames) {
    answers().installedPackages = {"com.facebook.katana", "com.android.vending"};
    auto& sheet = services().share();
    EXPECT_TRUE(sheet.isTargetAvailable("com.facebook.katana"));
    // Shares a long prefix with the installed name; together with the changed capital below it
    // rules out partial and case-insensitive matches.
    EXPECT_FALSE(sheet.isTargetAvailable("com.facebook.orca"));
    EXPECT_FALSE(sheet.isTargetAvailable("com.Facebook.katana"));
    EXPECT_FALSE(sheet.isTargetAvailable(""));
    EXPECT_EQ(
        recorded("share")[0],
        (json{{"op", "isTargetAvailable"}, {"target", "com.facebook.katana"}, {"result", true}}));
}

// --- Android bridge ------------------------------------------------------------------------------

// The installed-package walk the store links make, written against the bridge.
std::optional<bool> hasPackage(engine::AndroidBridge& bridge, const std::string& wanted,
                               std::string& error) {
    // The result has three states: true or false once the list could be walked, and no value when
    // a bridge call failed, with the reason in error. A caller that treats no value as false would
    // take a failure for "not installed".
    auto fail = [&](const engine::BridgeResult& r) {
        error = r.error;
        return std::optional<bool>();
    };
    auto activity = bridge.currentActivity();
    // Each result is tested before its object or value is used for the next call, so error names
    // the first step that failed.
    if (!activity) return fail(activity);
    auto pm = bridge.call(activity.object, "getPackageManager");
    if (!pm) return fail(pm);
    auto list = bridge.call(pm.object, "getInstalledPackages", {0});
    if (!list) return fail(list);
    auto size = bridge.call(list.object, "size");
    if (!size) return fail(size);
    // An empty list skips the loop and gives false, not a failure.
    for (int i = 0; i < size.value.get<int>(); ++i) {
        auto info = bridge.call(list.object, "get", {i});
        if (!info) return fail(info);
        auto name = bridge.get(info.object, "packageName");
        if (!name) return fail(name);
        // Compares the JSON string exactly and stops at the first match, so the remaining packages
        // are not fetched.
        if (name.value == wanted) return true;
    }
    return false;
}

TEST_F(ServicesTest, FakeBridgeListsTheInstalledPackages) {
    auto& bridge = services().android();
    std::string error;
    struct Case {
        std::vector<std::string> installed;
        std::string wanted;
        bool found;
    };
    const Case cases[] = {
        {{"com.google.market", "com.android.vending"}, "com.android.vending", true},
        {{"com.android.vending"}, "com.Android.vending", false},
        {{}, "com.android.vending", false},
        {{"a", "b", "c"}, "com.facebook.katana", false}};
    for (const Case& c : cases) {
        // Takes effect at once, because hasPackage() fetches the list anew for each case.
        answers().installedPackages = c.installed;
        EXPECT_EQ(hasPackage(bridge, c.wanted, error), std::optional<bool>(c.found)) << error;
    }

    answers().bridgeFailure = "java.lang.SecurityException: refused";
    // "a" is still installed from the last case, so without the forced failure this would be true;
    // a failure must not look like an answer.
    EXPECT_EQ(hasPackage(bridge, "a", error), std::nullopt);
    EXPECT_EQ(error, "java.lang.SecurityException: refused");
    EXPECT_FALSE(recorded("bridge").back()["ok"]);
}

TEST_F(ServicesTest, FakeBridgeRefusesWhatAnActivityWouldRefuse) {
    auto& bridge = services().android();
    answers().installedPackages = {"only.one"};
    // The results are used unchecked here because the fake has no failure configured; the refusals
    // under test start from these two objects.
    auto pm = bridge.call(bridge.currentActivity().object, "getPackageManager");
    auto list = bridge.call(pm.object, "getInstalledPackages", {0});
    struct Case {
        engine::BridgeResult result;
        std::string error;
    };
    // The bridge calls run while this array is built, in the order written; the loop below merely
    // compares. With one package the valid index is 0, so 1 is out of range. The text "0" is
    // refused as well, since the argument's JSON type counts and not what it spells.
    const Case cases[] = {
        {bridge.call(list.object, "get", {1}),
         "java.lang.IndexOutOfBoundsException: Index: 1, Size: 1"},
        {bridge.call(list.object, "get", {"0"}),
         "java.lang.IllegalArgumentException: java.util.List.get expects (int index), given "
         "[\"0\"]"},
        {bridge.call(pm.object, "uninstall"),
         "java.lang.NoSuchMethodError: no method uninstall in class "
         "android.content.pm.PackageManager"},
        {bridge.get(list.object, "packageName"),
         "java.lang.NoSuchFieldError: no field packageName in class java.util.List"},
        {bridge.call(engine::JavaObject{}, "size"),
         "java.lang.NullPointerException: call of size on a null or released object"},
        {bridge.callStatic("android.os.Build", "getRadioVersion"),
         "java.lang.ClassNotFoundException: android.os.Build"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result.ok);
        EXPECT_EQ(c.result.error, c.error);
    }
}

TEST_F(ServicesTest, DesktopBridgeFailsEveryCallWithItsReason) {
    engine::DesktopAndroidBridge bridge;
    std::string error;
    EXPECT_EQ(hasPackage(bridge, "com.android.vending", error), std::nullopt);
    // The walk stops at its first step, so the reason names currentActivity and not one of the
    // later calls.
    EXPECT_EQ(error, "no Android activity on the desktop (currentActivity)");
    // A made-up object with a class name shows that the message is composed from the class and the
    // method.
    auto r = bridge.call(engine::JavaObject{7, "java.util.List"}, "size");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "no Android activity on the desktop (java.util.List.size)");
    EXPECT_FALSE(bridge.callStatic("a.B", "c").ok);
    EXPECT_FALSE(bridge.get(engine::JavaObject{}, "f").ok);
}

// --- URL opener ---------------------------------------------------------------------------------

TEST_F(ServicesTest, OnlyWebStoreAndMailLinksAreOpenable) {
    const std::pair<const char*, bool> cases[] = {
        {"market://details?id=com.neatlygames.neatly", true},
        {"https://play.google.com/store/apps/details?id=com.neatlygames.neatly", true},
        {"http://example.com", true},
        {"HTTPS://example.com/a?b=c#d", true},
        {"mailto:hello@neatlygames.com?subject=Neatly%20feedback", true},
        {"fb://page/1234", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"https:", false},
        {"https:///path", false},
        {"mailto:", false},
        {"example.com", false},
        {"://example.com", false},
        {"-https://x", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--option", false},
        {"", false},
    };
    for (auto [url, ok] : cases) {
        std::string why;
        EXPECT_EQ(engine::isOpenableUrl(url, &why), ok) << url;
        // Checks both directions: a refused link must come with a reason, and an accepted one must
        // leave the text empty.
        EXPECT_EQ(why.empty(), ok) << url << ": " << why;
    }
}

TEST_F(ServicesTest, DesktopOpenerHandsOnCheckedLinksOnly) {
    std::vector<std::string> launched;
    bool launcherWorks = true;
    // Stands in for starting a browser. It notes each link it receives, so launched shows which
    // ones got past the check, and launcherWorks decides whether the start succeeds.
    engine::DesktopUrlOpener opener([&](const std::string& url, std::string& error) {
        launched.push_back(url);
        if (!launcherWorks) error = "no browser";
        return launcherWorks;
    });
    engine::log::Capture log;

    EXPECT_TRUE(opener.open("market://details?id=com.neatlygames.neatly"));
    EXPECT_FALSE(opener.open("file:///home/player/.ssh/id_rsa"));
    EXPECT_FALSE(opener.open("https://x.example/\r\nforged line"));
    // From here the link itself is fine and the launch fails, a second way for open() to return
    // false.
    launcherWorks = false;
    EXPECT_FALSE(opener.open("https://example.com"));

    // The two refused links never reached the launcher; the last one did, although its open()
    // returned false.
    EXPECT_EQ(launched, (std::vector<std::string>{"market://details?id=com.neatlygames.neatly",
                                                  "https://example.com"}));
    EXPECT_TRUE(log.contains("link not opened: 'file:///home/player/.ssh/id_rsa': scheme 'file'"));
    // The carriage return and line feed are logged as \x0D and \x0A, so a link cannot break a log
    // entry into two lines.
    EXPECT_TRUE(log.contains("https://x.example/\\x0D\\x0Aforged line"));
    for (auto& l : log.lines()) EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
    EXPECT_TRUE(log.contains("link could not be opened: https://example.com: no browser"));

    auto urls = recorded("url");
    // Four calls give four events: refused and failed links are recorded too, so the indices
    // follow the order of the calls.
    ASSERT_EQ(urls.size(), 4u);
    EXPECT_EQ(urls[0],
              (json{{"url", "market://details?id=com.neatlygames.neatly"}, {"opened", true}}));
    EXPECT_EQ(urls[1]["opened"], false);
    EXPECT_EQ(urls[3]["error"], "no browser");
}

TEST_F(ServicesTest, FakeOpenerRecordsLinksAndChecksThemAsTheDesktopDoes) {
    auto& urls = services().urls();
    EXPECT_TRUE(urls.open("https://www.facebook.com/neatlygames"));
    EXPECT_TRUE(urls.open("fb://page/1234"));
    EXPECT_FALSE(urls.open("file:///etc/passwd"));
    auto rec = recorded("url");
    // The refused link counts as well, which makes three events for two opened links.
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0], (json{{"url", "https://www.facebook.com/neatlygames"}, {"opened", true}}));
    EXPECT_EQ(rec[1]["url"], "fb://page/1234");
    EXPECT_EQ(rec[1]["opened"], true);
    EXPECT_EQ(rec[2]["opened"], false);
}

// --- answers, app info, the bundles --------------------------------------------------------------

TEST_F(ServicesTest, AnswersAreSetFromJsonAllOrNothing) {
    std::string error;
    ASSERT_TRUE(answers().apply({{"rewardedVideo", false},
                                 {"installedPackages", {"com.facebook.katana"}},
                                 {"shareResult", "NotShared"}},
                                error))
        << error;
    EXPECT_FALSE(answers().rewardedVideo);
    EXPECT_EQ(answers().shareResult, ShareResult::NotShared);
    // Reads the setting back as JSON, so toJson() has to use the same key that apply() accepts.
    EXPECT_EQ(answers().toJson()["installedPackages"], json({"com.facebook.katana"}));

    // The first four entries pair a valid rewardEarned = false with one bad entry. Were apply() to
    // write values as it went, the valid half could stick; the last one is not an object at all.
    const std::pair<json, const char*> bad[] = {
        {{{"rewardEarned", false}, {"rewardedVide", true}}, "unknown answer 'rewardedVide'"},
        {{{"rewardEarned", false}, {"appOpen", 1}}, "'appOpen' expects true or false"},
        {{{"rewardEarned", false}, {"installedPackages", {1, 2}}}, "'installedPackages' expects"},
        {{{"rewardEarned", false}, {"shareResult", "Maybe"}}, "'shareResult' expects"},
        {json::array(), "expected an object"},
    };
    for (const auto& [changes, message] : bad) {
        EXPECT_FALSE(answers().apply(changes, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
        // Still true because the successful apply() above did not mention rewardEarned and no
        // refused one may touch it.
        EXPECT_TRUE(answers().rewardEarned) << "nothing changed";
    }
}

TEST_F(ServicesTest, AppInfoAndTheDesktopBundle) {
    auto& info = services().info();
    EXPECT_EQ(info.identifier, "com.neatlygames.neatly");
    EXPECT_EQ(info.productName, "Neatly");
    EXPECT_EQ(info.version, "1.0");
    EXPECT_EQ(info.persistentDataPath(), dataDir_);

    auto desktopDir = dataDir_ / "desktop";
    auto desktop = engine::Services::makeDesktop(desktopDir);
    EXPECT_EQ(desktop->info().persistentDataPath(), desktopDir);
    // The folder did not exist before, so building the bundle must have created it.
    EXPECT_TRUE(std::filesystem::is_directory(desktopDir));
    // The desktop has its own ads, analytics and share sheet: none of them is a fake.
    EXPECT_TRUE(!desktop->fakes().ads && !desktop->fakes().analytics && !desktop->fakes().share);
    EXPECT_EQ(desktop->fakes().urls, nullptr);
    EXPECT_EQ(desktop->fakes().android, nullptr);
    EXPECT_FALSE(desktop->android().currentActivity().ok);
    EXPECT_FALSE(desktop->urls().open("file:///etc/passwd"));
}

// --- screen capture and PNG ----------------------------------------------------------------------

TEST_F(ServicesTest, ScreenCaptureWritesAfterTheFrameWithoutABackend) {
    // The "shots" folder does not exist yet, so the capture has to create it along with the
    // picture.
    auto file = dataDir_ / "shots" / "screenshot.png";
    // Empty until the callback runs, which keeps "not called yet" apart from "called with false".
    std::optional<bool> outcome;
    services().capture().captureAtEndOfFrame(file,
                                             [&](bool ok, const std::string&) { outcome = ok; });
    EXPECT_FALSE(std::filesystem::exists(file));
    frames(1);
    ASSERT_EQ(outcome, std::optional<bool>(true));
    glm::ivec2 size;
    std::vector<std::uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(engine::Resources::decodePng(file, size, rgba, error)) << error;
    EXPECT_EQ(size, glm::ivec2(1920, 1080));
    engine::Color clear = eng().lastDrawList().clearColor;
    // Colour channels run from 0 to 1 and bytes from 0 to 255, hence the factor; the tolerance of
    // 1 allows for rounding.
    EXPECT_NEAR(rgba[0], clear.r * 255, 1);
    // Pixels are stored as red, green, blue, alpha, so the second byte from the end is the last
    // pixel's blue. With the first pixel's red above, this checks both ends of the picture.
    EXPECT_NEAR(rgba[rgba.size() - 2], clear.b * 255, 1);
    for (auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename(), "screenshot.png") << "no partial file left behind";

    // Already at the end of the frame: at once.
    EXPECT_TRUE(engine::ScreenCapture::captureNow(dataDir_ / "now.png", error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "now.png"));

    // A folder that cannot be made: reported, not claimed as done.
    writeFile("occupied");
    engine::log::Capture log;
    // outcome still holds true from the first capture; without the reset a callback that never
    // came would be harder to tell from a wrong answer.
    outcome.reset();
    std::string reason;
    services().capture().captureAtEndOfFrame(dataDir_ / "occupied" / "shot.png",
                                             [&](bool ok, const std::string& why) {
                                                 outcome = ok;
                                                 reason = why;
                                             });
    frames(1);
    EXPECT_EQ(outcome, std::optional<bool>(false));
    EXPECT_NE(reason.find("occupied"), std::string::npos) << reason;
    EXPECT_TRUE(log.contains("screen capture failed"));
}

TEST_F(ServicesTest, PicturesEncodeToPngAndBackExactly) {
    // The alphas 128 and 40 matter: had colours been multiplied by alpha and divided again, 10 at
    // alpha 40 would round to 2 and come back as 13. Exact equality below rules that out, and four
    // distinct pixels would reveal swapped rows or columns.
    const std::vector<std::uint8_t> rgba = {255, 0, 0,   255, 0,  255, 0,  128,  // top row
                                            0,   0, 255, 0,   10, 20,  30, 40};  // bottom row
    engine::Sprite icon;
    icon.name = "icon";
    icon.pixelSize = {2, 2};
    icon.rgba = rgba;
    auto file = dataDir_ / "icon.png";
    std::string error;
    ASSERT_TRUE(engine::ScreenCapture::writePng(file, icon, error)) << error;
    glm::ivec2 size;
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(engine::Resources::decodePng(file, size, back, error)) << error;
    EXPECT_EQ(size, glm::ivec2(2, 2));
    EXPECT_EQ(back, rgba);

    std::vector<std::uint8_t> png;
    // A 2 x 2 picture needs 2 x 2 x 4 = 16 bytes, and three are given.
    EXPECT_FALSE(engine::ScreenCapture::encodePng({2, 2}, {1, 2, 3}, png, error));
    EXPECT_NE(error.find("needs 16 bytes"), std::string::npos) << error;
    // 0 x 5 pixels need 0 bytes, so the empty buffer does match the size; an empty picture is
    // refused in its own right.
    EXPECT_FALSE(engine::ScreenCapture::encodePng({0, 5}, {}, png, error));
    // Has a name but neither size nor pixels. The error quotes the name, and the last check shows
    // that the refusal leaves no file behind.
    engine::Sprite blank;
    blank.name = "blank";
    EXPECT_FALSE(engine::ScreenCapture::writePng(dataDir_ / "blank.png", blank, error));
    EXPECT_NE(error.find("picture 'blank' has no pixels"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dataDir_ / "blank.png"));
}

}  // namespace
