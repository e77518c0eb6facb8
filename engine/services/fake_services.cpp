/*
 * Stands in for ads, analytics, the share sheet and the Android bridge without reaching any real
 * service. What the ad, share and bridge fakes reply comes from a shared `FakeAnswers`, read at
 * the time of each call, so a successful `apply` changes the next reply. Calls are written to the
 * recorder, and results go back through `support::post`, except for app-state handlers, which run
 * directly. The bridge keeps its made-up Java objects in a table and lets a caller walk from the
 * activity to the package manager, the package list and each package's name.
 */
#include "engine/services/fake_services.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/services/detail/service_support.h"

namespace engine {

using nlohmann::json;
namespace support = service_support;

// --- answers ------------------------------------------------------------------------------------

json FakeAnswers::toJson() const {
    // The keys and value forms are those that `apply` accepts, so this output can be fed back to
    // it. A new answer has to be added in both places.
    return {{"adsReady", adsReady},
            {"interstitial", interstitial},
            {"appOpen", appOpen},
            {"rewardedVideo", rewardedVideo},
            {"rewardedInterstitial", rewardedInterstitial},
            {"rewardEarned", rewardEarned},
            {"shareResult", shareResultName(shareResult)},
            {"shareChosenTarget", shareChosenTarget},
            {"installedPackages", installedPackages},
            {"bridgeFailure", bridgeFailure}};
}

// All or nothing: changes go into a copy that replaces the answers only after every key has
// passed. With {"adsReady": false, "foo": 1} the unknown "foo" fails the call and `adsReady` keeps
// its old value. Answers that are not named stay as they are, and an empty object succeeds without
// changing anything.
bool FakeAnswers::apply(const json& changes, std::string& error) {
    if (!changes.is_object()) {
        error = "fake answers: expected an object of answers";
        return false;
    }
    FakeAnswers next = *this;
    // No conversion is made: 1 or "true" is refused where a boolean is expected. `out` is written
    // only after the type check.
    auto flag = [&](const std::string& key, const json& v, bool& out) {
        if (!v.is_boolean()) {
            error = "fake answers: '" + key + "' expects true or false";
            return false;
        }
        out = v.get<bool>();
        return true;
    };
    auto text = [&](const std::string& key, const json& v, std::string& out) {
        if (!v.is_string()) {
            error = "fake answers: '" + key + "' expects a string";
            return false;
        }
        out = v.get<std::string>();
        return true;
    };
    for (const auto& [key, v] : changes.items()) {
        bool ok = true;
        if (key == "adsReady")
            ok = flag(key, v, next.adsReady);
        else if (key == "interstitial")
            ok = flag(key, v, next.interstitial);
        else if (key == "appOpen")
            ok = flag(key, v, next.appOpen);
        else if (key == "rewardedVideo")
            ok = flag(key, v, next.rewardedVideo);
        else if (key == "rewardedInterstitial")
            ok = flag(key, v, next.rewardedInterstitial);
        else if (key == "rewardEarned")
            ok = flag(key, v, next.rewardEarned);
        else if (key == "shareChosenTarget")
            ok = text(key, v, next.shareChosenTarget);
        else if (key == "bridgeFailure")
            ok = text(key, v, next.bridgeFailure);
        else if (key == "shareResult") {
            // Accepts either the result's exact name or its enum number, so `ok` starts false and
            // turns true only on a match.
            ok = false;
            for (ShareResult r :
                 {ShareResult::Unknown, ShareResult::Shared, ShareResult::NotShared})
                if ((v.is_string() && v.get<std::string>() == shareResultName(r)) ||
                    (v.is_number_integer() && v.get<int>() == static_cast<int>(r))) {
                    next.shareResult = r;
                    ok = true;
                }
            if (!ok) error = "fake answers: 'shareResult' expects Unknown, Shared or NotShared";
        } else if (key == "installedPackages") {
            // The list replaces the old one, it is not merged. `all_of` is true for an empty
            // array, so [] is valid and means that no package is installed.
            ok = v.is_array() &&
                 std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); });
            if (ok)
                next.installedPackages = v.get<std::vector<std::string>>();
            else
                error = "fake answers: 'installedPackages' expects a list of package names";
        } else {
            error = "fake answers: unknown answer '" + key + "'";
            ok = false;
        }
        if (!ok) return false;
    }
    *this = std::move(next);
    return true;
}

// --- ads
// ------------------------------------------------------------------------------------------

namespace {
const char* positionName(BannerPosition p) {
    return p == BannerPosition::Top ? "top" : "bottom";
}
const char* sizeName(BannerSize s) {
    return s == BannerSize::Adaptive ? "adaptive" : "standard";
}

// The fakes are made on the main thread; notifications from elsewhere are not recorded, as the
// recorder belongs to the main loop.
const std::thread::id g_mainThread = std::this_thread::get_id();
}  // namespace

// When the ads are ready the callback is posted; otherwise it waits in `pendingReady_` until
// `completeInitialisation`. `initialised_` stays false in the meantime, which `showBanner` reports
// as "ready". Once it is true, a later `adsReady` of false no longer holds callbacks back.
void FakeAdService::initialise(Action onReady) {
    support::record("ad", {{"op", "initialise"}});
    if (initialised_ || answers_->adsReady) {
        initialised_ = true;
        if (onReady) support::post(std::move(onReady));
    } else {
        // An empty callback may be stored here too; `completeInitialisation` skips it.
        pendingReady_.push_back(std::move(onReady));
    }
}

void FakeAdService::completeInitialisation() {
    initialised_ = true;
    // The list is taken out before any callback is posted, since `post` runs a callback at once
    // when there is no engine. One that calls `initialise` again then finds `initialised_` true
    // and does not touch the list being walked.
    auto pending = std::move(pendingReady_);
    pendingReady_.clear();
    for (auto& fn : pending)
        if (fn) support::post(std::move(fn));
}

void FakeAdService::showBanner(BannerPosition position, BannerSize size) {
    support::record("ad", {{"op", "showBanner"},
                           {"position", positionName(position)},
                           {"size", sizeName(size)},
                           {"ready", initialised_}});
    // The banner counts as visible even before initialisation has finished; readiness is recorded
    // but does not hold it back.
    bannerVisible_ = true;
}

void FakeAdService::hideBanner() {
    support::record("ad", {{"op", "hideBanner"}});
    bannerVisible_ = false;
}

// Has the same effect on the visible flag as `hideBanner`; only the recorded operation tells them
// apart.
void FakeAdService::destroyBanner() {
    support::record("ad", {{"op", "destroyBanner"}});
    bannerVisible_ = false;
}

// Loading changes no state here. Whether an ad is available depends on the answers alone, so a
// missing load call shows up in the record but not in the behaviour.
void FakeAdService::loadInterstitial() {
    support::record("ad", {{"op", "loadInterstitial"}});
}

// Even a plain query is recorded, so calling it for any extra check adds an entry to the record.
bool FakeAdService::isInterstitialLoaded() const {
    bool r = answers_->interstitial;
    support::record("ad", {{"op", "isInterstitialLoaded"}, {"result", r}});
    return r;
}

void FakeAdService::showInterstitial(Action onClosed) {
    bool shown = answers_->interstitial;
    support::record("ad", {{"op", "showInterstitial"}, {"shown", shown}});
    // Posted whether or not an ad was shown, so a game that waits for the ad to close always goes
    // on. Only the record says which case it was.
    if (onClosed) support::post(std::move(onClosed));
}

void FakeAdService::loadAppOpenAd() {
    support::record("ad", {{"op", "loadAppOpenAd"}});
}

bool FakeAdService::isAppOpenAdAvailable() const {
    bool r = answers_->appOpen;
    support::record("ad", {{"op", "isAppOpenAdAvailable"}, {"result", r}});
    return r;
}

// Follows the same rule as `showInterstitial`: `onClosed` also comes when no ad was available.
void FakeAdService::showAppOpenAd(Action onClosed) {
    bool shown = answers_->appOpen;
    support::record("ad", {{"op", "showAppOpenAd"}, {"shown", shown}});
    if (onClosed) support::post(std::move(onClosed));
}

void FakeAdService::loadRewardedVideo() {
    support::record("ad", {{"op", "loadRewardedVideo"}});
}

bool FakeAdService::isRewardedVideoAvailable() const {
    bool r = answers_->rewardedVideo;
    support::record("ad", {{"op", "isRewardedVideoAvailable"}, {"result", r}});
    return r;
}

// Both rewarded kinds end in `showRewarded` and differ only in the operation's name and the
// availability answer.
void FakeAdService::showRewardedVideo(RewardCallback onDone) {
    showRewarded("showRewardedVideo", answers_->rewardedVideo, std::move(onDone));
}

void FakeAdService::loadRewardedInterstitial() {
    support::record("ad", {{"op", "loadRewardedInterstitial"}});
}

bool FakeAdService::isRewardedInterstitialAvailable() const {
    bool r = answers_->rewardedInterstitial;
    support::record("ad", {{"op", "isRewardedInterstitialAvailable"}, {"result", r}});
    return r;
}

void FakeAdService::showRewardedInterstitial(RewardCallback onDone) {
    showRewarded("showRewardedInterstitial", answers_->rewardedInterstitial, std::move(onDone));
}

void FakeAdService::showRewarded(const char* op, bool available, RewardCallback onDone) {
    bool shown = available;
    // A reward needs an ad that was shown: with `rewardedVideo` false and `rewardEarned` true the
    // callback gets false. The value is fixed here, so answers changed before the posted callback
    // runs do not alter it.
    bool earned = shown && answers_->rewardEarned;
    support::record("ad", {{"op", op}, {"shown", shown}, {"rewarded", earned}});
    if (onDone) support::post([onDone = std::move(onDone), earned] { onDone(earned); });
}

void FakeAdService::subscribeAppState(AppStateHandler handler) {
    support::record("ad", {{"op", "subscribeAppState"}});
    // Empty handlers are dropped here because `notifyAppState` calls each stored one without
    // checking.
    if (handler) handlers_.push_back(std::move(handler));
}

// The only ad call besides `completeInitialisation` that leaves no record of its own.
void FakeAdService::runOnMainLoop(Action action) {
    if (action) support::post(std::move(action));
}

// Handlers run at once, on the calling thread and in the order they subscribed, unlike the posted
// callbacks above. A handler that needs the main loop has to go there itself, for instance through
// `runOnMainLoop`.
void FakeAdService::notifyAppState(AppState state) {
    if (std::this_thread::get_id() == g_mainThread)
        support::record("ad", {{"op", "appState"}, {"state", appStateName(state)}});
    for (auto& h : handlers_) h(state);
}

// --- analytics
// ------------------------------------------------------------------------------------

void FakeAnalyticsService::initialise() {
    // Nothing else in the analytics fake checks this flag: events sent before initialisation are
    // recorded as well.
    initialised_ = true;
    support::record("analytics", {{"type", "initialise"}});
}

void FakeAnalyticsService::progressionEvent(ProgressionStatus status,
                                            const std::string& progression,
                                            std::optional<int> score) {
    json e = {{"type", "progression"},
              {"status", progressionStatusName(status)},
              {"progression", progression}};
    // The key is left out when there is no score, so a score of 0 and no score remain distinct in
    // the record.
    if (score) e["score"] = *score;
    support::record("analytics", std::move(e));
}

void FakeAnalyticsService::designEvent(const std::string& eventId) {
    support::record("analytics", {{"type", "design"}, {"id", eventId}});
}

// --- share sheet
// ----------------------------------------------------------------------------------

namespace {
bool installed(const FakeAnswers& a, const std::string& appId) {
    return std::find(a.installedPackages.begin(), a.installedPackages.end(), appId) !=
           a.installedPackages.end();
}
}  // namespace

// Sends nothing and shows nothing; it works out a result, records it and posts it. Missing files
// are checked before the target, so a request with both faults reports the file, and only the
// first missing one is named.
void FakeShareSheet::share(const ShareRequest& request, ResultCallback onResult) {
    json files = json::array();
    std::vector<std::string> missing;
    for (const auto& f : request.files) {
        files.push_back(f.string());
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f, ec)) missing.push_back(f.string());
    }
    // The configured result holds only for a request without errors; any error below turns it into
    // NotShared.
    ShareResult result = answers_->shareResult;
    std::string error;
    if (!missing.empty()) {
        error = "file not found: " + missing.front();
    } else if (!request.target.empty() && !installed(*answers_, request.target)) {
        error = "no app '" + request.target + "' to share to";
    }
    if (!error.empty()) {
        result = ShareResult::NotShared;
        log::error("share not sent: " + support::printable(error));
    }
    json e = {
        {"op", "share"},        {"files", files},           {"subject", request.subject},
        {"text", request.text}, {"target", request.target}, {"result", shareResultName(result)}};
    if (!error.empty()) e["error"] = error;
    support::record("share", std::move(e));
    // A named target is handed back even when the share failed: a target that is not installed
    // gives NotShared together with that target. Without one, `shareChosenTarget` plays the
    // person's choice, but only for Shared; otherwise the string is empty.
    std::string chosen = !request.target.empty()         ? request.target
                         : result == ShareResult::Shared ? answers_->shareChosenTarget
                                                         : std::string();
    if (onResult)
        support::post(
            [onResult = std::move(onResult), result, chosen] { onResult(result, chosen); });
}

bool FakeShareSheet::isTargetAvailable(const std::string& appId) {
    // `share` skips this lookup for an empty target, whereas an empty `appId` is looked up here
    // like any other name.
    bool r = installed(*answers_, appId);
    support::record("share", {{"op", "isTargetAvailable"}, {"target", appId}, {"result", r}});
    return r;
}

// --- Android bridge
// -------------------------------------------------------------------------------

namespace {
constexpr const char* kActivity = "android.app.Activity";
constexpr const char* kPackageManager = "android.content.pm.PackageManager";
constexpr const char* kList = "java.util.List";
constexpr const char* kPackageInfo = "android.content.pm.PackageInfo";

// The bridge's public calls all return through here, so failures are recorded as well as
// successes. The entry gets the outcome and the error text, but not the returned value.
BridgeResult logged(BridgeResult r, json entry) {
    entry["ok"] = r.ok;
    if (!r.ok) entry["error"] = r.error;
    support::record("bridge", std::move(entry));
    return r;
}

// The count must match exactly, so a method without arguments needs an empty array; null is
// refused, and so is 1.0, which is not an integer in JSON.
bool intArgs(const json& args, std::size_t count) {
    if (!args.is_array() || args.size() != count) return false;
    return std::all_of(args.begin(), args.end(),
                       [](const json& a) { return a.is_number_integer(); });
}

// For example: "java.lang.IllegalArgumentException: java.util.List.get expects (int index), given
// []".
BridgeResult wrongArgs(const std::string& where, const char* expected, const json& args) {
    return BridgeResult::failure("java.lang.IllegalArgumentException: " + where + " expects (" +
                                 expected + "), given " + args.dump());
}
}  // namespace

// Objects are compared by content, not by where they came from. Asking for the activity twice
// gives the same id, while a package list whose content has changed gets a new one.
JavaObject FakeAndroidBridge::hold(Held held) {
    // Same object for the same thing, so a long run does not pile up references.
    for (const auto& [id, h] : objects_)
        if (h.className == held.className && h.list == held.list &&
            h.packageName == held.packageName)
            return JavaObject{id, h.className};
    std::uint64_t id = next_++;
    // The class name is copied first because `held` is moved into the table on the next line.
    std::string cls = held.className;
    objects_[id] = std::move(held);
    return JavaObject{id, cls};
}

BridgeResult FakeAndroidBridge::currentActivity() {
    // A non-empty `bridgeFailure` makes every bridge call fail with that text. The choice is made
    // before `hold` runs, so a failing call adds no object.
    BridgeResult r = answers_->bridgeFailure.empty()
                         ? BridgeResult::of(hold({kActivity, {}, {}}))
                         : BridgeResult::failure(answers_->bridgeFailure);
    return logged(std::move(r), {{"class", kActivity}, {"field", "currentActivity"}});
}

// No static method exists here, so this fails for every class, including those the fake otherwise
// knows. `bridgeFailure` only changes the text of the failure.
BridgeResult FakeAndroidBridge::callStatic(std::string_view className, std::string_view method,
                                           const json& args) {
    BridgeResult r =
        answers_->bridgeFailure.empty()
            ? BridgeResult::failure("java.lang.ClassNotFoundException: " + std::string(className))
            : BridgeResult::failure(answers_->bridgeFailure);
    return logged(std::move(r), {{"class", className}, {"method", method}, {"args", args}});
}

BridgeResult FakeAndroidBridge::call(const JavaObject& target, std::string_view method,
                                     const json& args) {
    BridgeResult r = answers_->bridgeFailure.empty()
                         ? answer(target, method, args)
                         : BridgeResult::failure(answers_->bridgeFailure);
    return logged(std::move(r), {{"object", target.className}, {"method", method}, {"args", args}});
}

// Picks the reply by the class stored under the target's id; the target's own `className` serves
// only for the record. A typical walk is `getPackageManager`, `getInstalledPackages` with one int,
// `size`, then `get` for each index, after which the public `get` reads `packageName` from the
// object returned.
BridgeResult FakeAndroidBridge::answer(const JavaObject& target, std::string_view method,
                                       const json& args) {
    auto it = objects_.find(target.id);
    if (!target || it == objects_.end())
        return BridgeResult::failure("java.lang.NullPointerException: call of " +
                                     std::string(method) + " on a null or released object");
    const Held& self = it->second;
    std::string where = self.className + "." + std::string(method);
    if (self.className == kActivity && method == "getPackageManager") {
        if (!intArgs(args, 0)) return wrongArgs(where, "", args);
        return BridgeResult::of(hold({kPackageManager, {}, {}}));
    }
    if (self.className == kPackageManager && method == "getInstalledPackages") {
        // The flags must be a single integer, but their value has no effect on the list.
        if (!intArgs(args, 1)) return wrongArgs(where, "int flags", args);
        // The list object keeps its own copy of the packages, so answers changed while a caller is
        // going through it affect neither its size nor its items.
        return BridgeResult::of(hold({kList, answers_->installedPackages, {}}));
    }
    if (self.className == kList && method == "size") {
        if (!intArgs(args, 0)) return wrongArgs(where, "", args);
        return BridgeResult::of(json(self.list.size()));
    }
    if (self.className == kList && method == "get") {
        if (!intArgs(args, 1)) return wrongArgs(where, "int index", args);
        // The index stays signed for the range check; as an unsigned number, -1 would turn into a
        // huge value and the message would show that instead. Index 2 in a list of two fails with
        // "Index: 2, Size: 2".
        long long i = args[0].get<long long>();
        if (i < 0 || i >= static_cast<long long>(self.list.size()))
            return BridgeResult::failure(
                "java.lang.IndexOutOfBoundsException: Index: " + std::to_string(i) +
                ", Size: " + std::to_string(self.list.size()));
        std::string name = self.list[static_cast<std::size_t>(i)];
        return BridgeResult::of(hold({kPackageInfo, {}, name}));
    }
    // Also reached when a known method is called on the wrong class, such as `size` on the
    // activity.
    return BridgeResult::failure("java.lang.NoSuchMethodError: no method " + std::string(method) +
                                 " in class " + self.className);
}

// The order of the tests matters: the configured failure wins over everything, and the check for
// an unknown object must come before the branches that read through `it`. `packageName` on a
// package info is the one field that can be read; anything else fails as a missing field.
BridgeResult FakeAndroidBridge::get(const JavaObject& target, std::string_view field) {
    BridgeResult r;
    auto it = objects_.find(target.id);
    if (!answers_->bridgeFailure.empty()) {
        r = BridgeResult::failure(answers_->bridgeFailure);
    } else if (!target || it == objects_.end()) {
        r = BridgeResult::failure("java.lang.NullPointerException: field " + std::string(field) +
                                  " of a null or released object");
    } else if (it->second.className == kPackageInfo && field == "packageName") {
        r = BridgeResult::of(json(it->second.packageName));
    } else {
        r = BridgeResult::failure("java.lang.NoSuchFieldError: no field " + std::string(field) +
                                  " in class " + it->second.className);
    }
    return logged(std::move(r), {{"object", target.className}, {"field", field}});
}

}  // namespace engine
