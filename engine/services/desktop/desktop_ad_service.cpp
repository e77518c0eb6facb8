/*
 * Draws placeholder banners and full-screen ad cards, and decides whether a request shows
 * anything. The show methods for full-screen ads lead to `show`, which asks `refusal`, builds the
 * card and then stops the game's time. The card's buttons, back key and removal all lead to
 * `finishCard`, which gives the time back and posts the callback. The banner goes its own way but
 * shares the overlay root and the fill flags. The service owns the state, and the card's closures
 * hold it weakly, so they do nothing once the service is gone.
 */
#include "engine/services/desktop/desktop_ad_service.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/services/desktop/stand_in_overlay.h"
#include "engine/services/detail/service_support.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

using nlohmann::json;
namespace support = service_support;
namespace palette = stand_in::palette;

namespace {

constexpr int kSortingOrder = 30000;  // above every canvas of the game
constexpr float kBannerHeight = 90;
constexpr float kAdaptiveBannerHeight = 108;

// The order must match the rows of the table in `info`, which is indexed by the enumerator's
// value.
enum class Kind { Interstitial, AppOpen, RewardedVideo, RewardedInterstitial };

struct KindInfo {
    const char* showOp;
    const char* queryOp;
    const char* name;  // in the "close" record
    const char* title;
    const char* message;
    // Decides three things: whether the card has a countdown, whether the "close" record carries
    // "rewarded", and which of the two callbacks is posted.
    bool rewarded;
};

const KindInfo& info(Kind k) {
    static const KindInfo table[] = {
        {"showInterstitial", "isInterstitialLoaded", "interstitial", "Placeholder interstitial",
         "Ads on the desktop are stand-ins drawn by the game. Close this one to go on.", false},
        {"showAppOpenAd", "isAppOpenAdAvailable", "appOpen", "Welcome back",
         "A placeholder app-open ad. Close it to return to the game.", false},
        {"showRewardedVideo", "isRewardedVideoAvailable", "rewardedVideo", "Rewarded video",
         "A placeholder rewarded video. Watch to the end for the reward; closing early gives none.",
         true},
        {"showRewardedInterstitial", "isRewardedInterstitialAvailable", "rewardedInterstitial",
         "Rewarded interstitial",
         "A placeholder rewarded ad. Watch to the end for the reward; closing early gives none.",
         true},
    };
    return table[static_cast<int>(k)];
}

const char* positionName(BannerPosition p) {
    return p == BannerPosition::Top ? "top" : "bottom";
}
const char* sizeName(BannerSize s) {
    return s == BannerSize::Adaptive ? "adaptive" : "standard";
}

// Rounds up, so 4.2 s left reads "5 s". The small subtraction absorbs rounding in the summed frame
// times: 4.00005 reads 4, not 5. Values below zero read 0.
std::string countdownText(double remaining) {
    int whole = static_cast<int>(std::ceil(remaining - 1e-4));
    return "Reward in " + std::to_string(whole < 0 ? 0 : whole) + " s";
}

}  // namespace

// Everything the service remembers. It sits behind a shared pointer so that a closure left on a
// card can find out through a weak one that the service is gone.
struct DesktopAdService::State {
    std::shared_ptr<FakeAnswers> fill;
    bool initialised = false;
    std::vector<AppStateHandler> handlers;
    // Taken from the thread that constructs the service; `notifyAppState` compares against it, so
    // construct the service on the main loop's thread.
    std::thread::id mainThread = std::this_thread::get_id();
    float appOpenCooldown = 30;

    // The overlay. `engine` is the one that owns `root`: valid while `root` is.
    Engine* engine = nullptr;
    // Handles, not pointers: the engine or other code may destroy these nodes, so each use tests
    // the handle first.
    Handle<Node> root, banner, card;
    Handle<Node> closeEarly, close, countdown, progress;

    // The card showing now.
    bool showing = false;
    Kind kind = Kind::Interstitial;
    Action onClosed;
    RewardCallback onDone;
    // Seconds of the present card watched so far, summed by `tick`; it stays 0 for ads without a
    // reward.
    double watched = 0;
    bool earned = false;
    // True while the time scale is the 0 that `show` put there; `savedTimeScale` means something
    // only then.
    bool paused = false;
    float savedTimeScale = 1;
    // Minus infinity lets the first app-open ad through: the time since the last ad comes out
    // infinite, which is never below the cooldown.
    double lastFullScreenEnd = -std::numeric_limits<double>::infinity();

    bool filled(Kind k) const {
        switch (k) {
            case Kind::Interstitial:
                return fill->interstitial;
            case Kind::AppOpen:
                return fill->appOpen;
            case Kind::RewardedVideo:
                return fill->rewardedVideo;
            case Kind::RewardedInterstitial:
                return fill->rewardedInterstitial;
        }
        return false;
    }
    // Banners have no fill flag of their own: one can show as long as at least one full-screen
    // kind is filled.
    bool anyFill() const {
        return fill->interstitial || fill->appOpen || fill->rewardedVideo ||
               fill->rewardedInterstitial;
    }

    // Why `k` cannot show now; empty when it can.
    std::string refusal(Kind k) const {
        // The engine test has to come first, since the cooldown test below dereferences
        // `Engine::current()`. The first test that fails gives the reason that is recorded and
        // logged.
        if (!Engine::current()) return "no engine";
        if (!initialised) return "the service is not initialised";
        if (!filled(k)) return "no fill";
        if (showing) return "another ad is showing";
        // Measured in unscaled time, which does not depend on the game's time scale. With a
        // cooldown of 30 and an ad that ended at 100 s, a request at 120 s is refused and one at
        // 130 s passes.
        if (k == Kind::AppOpen &&
            Engine::current()->time().unscaledTime - lastFullScreenEnd < appOpenCooldown)
            return "an ad closed a moment ago";
        return {};
    }

    // Builds the root on first need, and again if the former one has gone; `engine` is renewed in
    // the same step so that the two always match. Call it only when there is a current engine, as
    // `show` and `showBanner` make sure.
    Node* overlay() {
        if (!root) {
            engine = Engine::current();
            root = stand_in::makeRoot("Neatly Ads", kSortingOrder);
        }
        return root.get();
    }
};

DesktopAdService::DesktopAdService(std::shared_ptr<FakeAnswers> fill)
    : state_(std::make_shared<State>()) {
    // From here on `fill` is never null, so the other methods read it without a test.
    state_->fill = fill ? std::move(fill) : std::make_shared<FakeAnswers>();
}

DesktopAdService::~DesktopAdService() {
    State& s = *state_;
    if (!s.root) return;  // the engine took the overlay with it
    // Reached only while the root lives, because `engine` may be stale otherwise. A time scale
    // that is no longer 0 was changed by someone else and is left as it is.
    if (s.paused && s.engine->time().timeScale == 0) s.engine->time().timeScale = s.savedTimeScale;
    s.root->destroy();
}

// --- set-up -------------------------------------------------------------------------------------

void DesktopAdService::initialise(Action onReady) {
    support::record("ad", {{"op", "initialise"}});
    state_->initialised = true;
    if (onReady) support::post(std::move(onReady));
}

bool DesktopAdService::isInitialised() const {
    return state_->initialised;
}

// --- banner -------------------------------------------------------------------------------------

void DesktopAdService::showBanner(BannerPosition position, BannerSize size) {
    State& s = *state_;
    // Settled before anything is drawn, so that the record also covers requests that show nothing.
    bool shown = s.initialised && s.anyFill() && Engine::current();
    support::record("ad", {{"op", "showBanner"},
                           {"position", positionName(position)},
                           {"size", sizeName(size)},
                           {"ready", s.initialised},
                           {"shown", shown}});
    if (!s.initialised) {
        log::warning("ad stand-in: a banner was asked for before initialisation; none is shown");
        return;
    }
    if (!shown) return;

    Node* b = s.banner.get();
    // The nodes are built once. Later calls, also after `hideBanner`, reuse them and only set
    // position, height and visibility.
    if (!b) {
        b = s.overlay()->addChild("Banner");
        b->setAsFirstSibling();  // under any card
        auto* strip = b->addComponent<Image>();
        strip->sprite = app().resources().sprite("ui/dim");
        strip->color = palette::ink;  // catches taps, as a real banner does
        b->addComponent<stand_in::ScreenFit>();
        Image* edge = stand_in::image(b, "Edge", "ui/dim", {0, 0}, {0, 6}, palette::sun);
        edge->color = palette::sun;
        Image* badge = stand_in::image(b, "Badge", "ui/badge", {-360, 0}, {56, 56}, palette::coral);
        stand_in::label(badge->node(), "Label", "AD", {0, 0}, {56, 56}, 24, Color::white(), true);
        stand_in::label(b, "Label", "Neatly Ads \xC2\xB7 placeholder banner", {30, 0}, {680, 70},
                        36, Color::white(), true);
        s.banner = b;
    }
    auto* fit = b->getComponent<stand_in::ScreenFit>();
    fit->mode = position == BannerPosition::Top ? stand_in::ScreenFit::Mode::Top
                                                : stand_in::ScreenFit::Mode::Bottom;
    fit->height = size == BannerSize::Adaptive ? kAdaptiveBannerHeight : kBannerHeight;
    fit->fit();
    // The sun edge lines the side that faces the game.
    if (Node* edge = b->findChild("Edge")) {
        // A top banner gets y = 0, its lower side; a bottom banner gets y = 1, its upper side. The
        // pivot takes the same y, so the 6-unit line lies inside the strip, and anchors from 0 to
        // 1 across make it as wide as the strip.
        float y = position == BannerPosition::Top ? 0.f : 1.f;
        edge->setAnchors({0, y}, {1, y});
        edge->setPivot({0.5f, y});
        edge->setAnchoredPosition({0, 0});
        edge->setSizeDelta({0, 6});
    }
    b->setActive(true);
}

void DesktopAdService::hideBanner() {
    support::record("ad", {{"op", "hideBanner"}});
    // The node is kept, hidden, so a later `showBanner` has nothing to build.
    if (Node* b = state_->banner.get()) b->setActive(false);
}

void DesktopAdService::destroyBanner() {
    support::record("ad", {{"op", "destroyBanner"}});
    if (Node* b = state_->banner.get()) b->destroy();
    // Without the reset, a `showBanner` right after this could find the node that is about to go
    // and reuse it.
    state_->banner.reset();
}

AdService::Band DesktopAdService::bannerBand() const {
    Node* b = bannerVisible() ? banner() : nullptr;
    auto* fit = b ? b->getComponent<stand_in::ScreenFit>() : nullptr;
    auto* canvas = b ? b->getComponentInParent<Canvas>() : nullptr;
    if (!fit || !canvas) return {};
    BannerPosition at =
        fit->mode == stand_in::ScreenFit::Mode::Top ? BannerPosition::Top : BannerPosition::Bottom;
    // The strip's height is in canvas units; the scale factor turns it into window pixels. A
    // standard banner of 90 at a scale of 1.5 covers 135 pixels.
    return {at, fit->height * canvas->scaleFactor()};
}

// A node already marked for destruction counts as gone, although its handle may still reach it.
Node* DesktopAdService::banner() const {
    Node* b = state_->banner.get();
    return b && !b->destroyPending() ? b : nullptr;
}

bool DesktopAdService::bannerVisible() const {
    Node* b = banner();
    return b && b->activeInHierarchy();
}

// --- full-screen cards --------------------------------------------------------------------------

Node* DesktopAdService::card() const {
    Node* c = state_->card.get();
    return c && !c->destroyPending() ? c : nullptr;
}

namespace {

using StatePtr = std::shared_ptr<DesktopAdService::State>;
using WeakState = std::weak_ptr<DesktopAdService::State>;

// Ends the card showing now: the game's time comes back and the callback goes to the next frame.
void finishCard(const StatePtr& sp, bool earned) {
    auto& s = *sp;
    if (!s.showing) return;
    // Cleared before the card is closed, so that a second call, such as one from `onGone` as the
    // card goes away, stops at the test above. This is what keeps the callback to a single run.
    s.showing = false;
    if (Node* c = s.card.get())
        if (auto* oc = c->getComponent<stand_in::OverlayCard>()) oc->close();
    s.card.reset();
    // `engine` can be trusted only while the root lives. If the root has gone, there is no time
    // scale to put back and the cooldown does not start anew.
    if (s.root) {
        Time& t = s.engine->time();
        // Leave the time scale alone if someone else changed it meanwhile.
        if (s.paused && t.timeScale == 0) t.timeScale = s.savedTimeScale;
        // Set for every kind of card, so an interstitial or a rewarded ad also holds back the next
        // app-open ad.
        s.lastFullScreenEnd = t.unscaledTime;
    }
    s.paused = false;
    const KindInfo& k = info(s.kind);
    json record = {{"op", "close"}, {"ad", k.name}};
    if (k.rewarded) record["rewarded"] = earned;
    support::record("ad", std::move(record));
    if (k.rewarded) {
        if (auto done = std::move(s.onDone)) support::post([done, earned] { done(earned); });
    } else {
        if (auto closed = std::move(s.onClosed)) support::post(std::move(closed));
    }
    // A moved-from function has no specified content, so both are emptied outright; nothing the
    // callbacks captured stays behind until the next ad.
    s.onDone = nullptr;
    s.onClosed = nullptr;
}

// Advances the countdown of a rewarded card. `dt` must be real time: the card holds the time scale
// at 0, so scaled time would never move on.
void tick(const StatePtr& sp, float dt) {
    auto& s = *sp;
    if (!s.showing || !info(s.kind).rewarded || s.earned) return;
    s.watched += dt;
    double remaining = DesktopAdService::kRewardSeconds - s.watched;
    // The bar shows the share watched: 2 of 5 seconds give 0.4. The cap at 1 covers a last frame
    // that runs past the end.
    if (auto* fill = s.progress ? s.progress->getComponent<Image>() : nullptr)
        fill->fillAmount = static_cast<float>(
            std::min(1.0, s.watched / static_cast<double>(DesktopAdService::kRewardSeconds)));
    auto* text = s.countdown ? s.countdown->getComponent<Text>() : nullptr;
    // The tolerance matches the one in `countdownText`: a sum that falls short of 5 only by
    // rounding ends the countdown, and the text never shows "0 s" while still waiting.
    if (remaining > 1e-4) {
        if (text) text->text = countdownText(remaining);
        return;
    }
    // Set once per card; later ticks return at the top, so the texts and buttons changed here stay
    // as they are.
    s.earned = true;
    if (text) text->text = "Reward earned! Close to collect it.";
    if (s.closeEarly) s.closeEarly->setActive(false);
    if (s.close) s.close->setActive(true);
}

// Lays out the card for `s.kind`, which must be set beforehand, and connects its controls to
// `finishCard` and `tick`.
void buildCard(const StatePtr& sp) {
    auto& s = *sp;
    const KindInfo& k = info(s.kind);
    // The card's closures capture this instead of `sp`, which would keep the state alive for as
    // long as the card exists.
    WeakState weak = sp;
    Node* panel = nullptr;
    Node* card = stand_in::makeCard(s.overlay(), "Card", panel, palette::adScreen);
    // Puts the card over the banner, which is the first sibling under the same root.
    card->setAsLastSibling();
    s.card = card;

    Image* badge =
        stand_in::image(panel, "Badge", "ui/badge", {-536, 338}, {64, 64}, palette::coral);
    stand_in::label(badge->node(), "Label", "AD", {0, 0}, {64, 64}, 26, Color::white(), true);
    stand_in::label(panel, "Title", k.title, {0, 342}, {900, 90}, 56, palette::ink, true);
    stand_in::label(panel, "Message", k.message, {0, 222}, {1000, 120}, 34, palette::ink);
    // A rewarded card has a smaller logo set higher, which leaves room for the countdown and the
    // bar beneath it.
    glm::vec2 logoAt = k.rewarded ? glm::vec2{0, 60} : glm::vec2{0, -40};
    glm::vec2 logoSize = k.rewarded ? glm::vec2{240, 180} : glm::vec2{480, 360};
    Image* logo = stand_in::image(panel, "Logo", "ui/logo", logoAt, logoSize, palette::sun);
    logo->preserveAspect = true;

    // The reward needs both a close that collects and a finished countdown. "Close" passes false
    // and so never rewards.
    auto closeWith = [weak](bool byCloseButton) {
        if (auto sp = weak.lock()) finishCard(sp, byCloseButton && sp->earned);
    };
    Button* close = stand_in::button(panel, "Close", "ui/button_close", "", {560, 362}, {112, 118},
                                     palette::coral, [closeWith] { closeWith(true); });
    s.close = close->node();

    // Drops the handles of the previous card; only a rewarded card sets them again below.
    s.closeEarly.reset();
    s.countdown.reset();
    s.progress.reset();
    if (k.rewarded) {
        close->node()->setActive(false);  // until the reward is earned
        s.countdown =
            stand_in::label(panel, "Countdown", countdownText(DesktopAdService::kRewardSeconds),
                            {0, -75}, {900, 60}, 40, palette::ink, true)
                ->node();
        Image* track = stand_in::image(panel, "Progress", "ui/progress_back", {0, -140}, {640, 64},
                                       palette::well);
        Image* fill = stand_in::image(track->node(), "Fill", "ui/progress_fill", {0, 0}, {620, 44},
                                      palette::leaf);
        fill->type = ImageType::Filled;
        fill->fillMethod = FillMethod::Horizontal;
        fill->fillAmount = 0;
        s.progress = fill->node();
        // "Close", never "Skip": players read a skip as skipping the level, and this one
        // forfeits the reward.
        s.closeEarly = stand_in::button(panel, "CloseEarly", "ui/button_wide", "Close",
                                        stand_in::kCardButtonPos, stand_in::kCardButtonSize,
                                        palette::sky, [closeWith] { closeWith(false); })
                           ->node();
    }

    auto* oc = card->getComponent<stand_in::OverlayCard>();
    // The back key does what the close control showing does: before the reward it closes
    // early (no reward), afterwards it collects.
    oc->onBack = [closeWith] { closeWith(true); };
    oc->onTick = [weak](float dt) {
        if (auto sp = weak.lock()) tick(sp, dt);
    };
    // Taken away by something else: the ad is over all the same.
    oc->onGone = [weak] {
        // A reward already earned is still paid when the card is removed from outside.
        if (auto sp = weak.lock()) finishCard(sp, sp->earned);
    };
}

}  // namespace

namespace {

// The common path of the four full-screen kinds. Callers fill in only the callback that fits the
// kind and leave the other empty.
void show(const StatePtr& sp, Kind kind, AdService::Action onClosed,
          AdService::RewardCallback onDone) {
    auto& s = *sp;
    const KindInfo& k = info(kind);
    std::string why = s.refusal(kind);
    json record = {{"op", k.showOp}, {"shown", why.empty()}};
    if (!why.empty()) record["reason"] = why;
    support::record("ad", std::move(record));
    // A refusal returns before any field is written, so a card already showing keeps its own
    // callbacks and countdown.
    if (!why.empty()) {
        log::info(std::string("ad stand-in: ") + k.name + " not shown: " + why);
        if (onDone) support::post([onDone = std::move(onDone)] { onDone(false); });
        if (onClosed) support::post(std::move(onClosed));
        return;
    }
    s.showing = true;
    s.kind = kind;
    s.onClosed = std::move(onClosed);
    s.onDone = std::move(onDone);
    s.watched = 0;
    s.earned = false;
    // Must follow the fields above, which it reads, and precede the use of `s.engine` below:
    // `overlay` sets that pointer when it makes a new root.
    buildCard(sp);
    Time& t = s.engine->time();
    // Not assumed to be 1: a game running at 0.5 goes back to 0.5, and one that had already paused
    // itself stays paused.
    s.savedTimeScale = t.timeScale;
    t.timeScale = 0;
    s.paused = true;
}

// Applies the same test as `show`, so the answer also turns false while a card is up or the
// app-open cooldown runs. Asking uses nothing up, but each call adds a record.
bool query(const DesktopAdService::State& s, Kind kind) {
    bool r = s.refusal(kind).empty();
    support::record("ad", {{"op", info(kind).queryOp}, {"result", r}});
    return r;
}

}  // namespace

void DesktopAdService::loadInterstitial() {
    // Loading changes no state: availability comes from the fill flags alone, so a show needs no
    // load before it.
    support::record("ad", {{"op", "loadInterstitial"}});
}

bool DesktopAdService::isInterstitialLoaded() const {
    return query(*state_, Kind::Interstitial);
}

void DesktopAdService::showInterstitial(Action onClosed) {
    show(state_, Kind::Interstitial, std::move(onClosed), {});
}

void DesktopAdService::loadAppOpenAd() {
    support::record("ad", {{"op", "loadAppOpenAd"}});
}

bool DesktopAdService::isAppOpenAdAvailable() const {
    return query(*state_, Kind::AppOpen);
}

void DesktopAdService::showAppOpenAd(Action onClosed) {
    show(state_, Kind::AppOpen, std::move(onClosed), {});
}

void DesktopAdService::loadRewardedVideo() {
    support::record("ad", {{"op", "loadRewardedVideo"}});
}

bool DesktopAdService::isRewardedVideoAvailable() const {
    return query(*state_, Kind::RewardedVideo);
}

void DesktopAdService::showRewardedVideo(RewardCallback onDone) {
    show(state_, Kind::RewardedVideo, {}, std::move(onDone));
}

void DesktopAdService::loadRewardedInterstitial() {
    support::record("ad", {{"op", "loadRewardedInterstitial"}});
}

bool DesktopAdService::isRewardedInterstitialAvailable() const {
    return query(*state_, Kind::RewardedInterstitial);
}

void DesktopAdService::showRewardedInterstitial(RewardCallback onDone) {
    show(state_, Kind::RewardedInterstitial, {}, std::move(onDone));
}

// --- app state and the main loop ----------------------------------------------------------------

void DesktopAdService::subscribeAppState(AppStateHandler handler) {
    support::record("ad", {{"op", "subscribeAppState"}});
    if (handler) state_->handlers.push_back(std::move(handler));
}

void DesktopAdService::runOnMainLoop(Action action) {
    if (action) support::post(std::move(action));
}

void DesktopAdService::notifyAppState(AppState state) {
    // The recorder belongs to the main loop.
    if (std::this_thread::get_id() == state_->mainThread)
        support::record("ad", {{"op", "appState"}, {"state", appStateName(state)}});
    // Handlers run in the order they subscribed, before this call returns.
    for (auto& h : state_->handlers) h(state);
}

void DesktopAdService::setFill(bool filled) {
    FakeAnswers& f = *state_->fill;
    // Writes into the shared `FakeAnswers`, so whoever else holds the same object sees the change.
    // A card or banner already on screen stays.
    f.interstitial = f.appOpen = f.rewardedVideo = f.rewardedInterstitial = filled;
}

void DesktopAdService::setAppOpenCooldown(float seconds) {
    // Negative, infinite and NaN values all become 0, which means no wait.
    state_->appOpenCooldown = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

}  // namespace engine
