// The platform services the game calls: ads, analytics, the share sheet, the URL opener, the
// Android bridge, app info and screen capture.
//
// The engine holds one `Services` (`Engine::services()`). `makeFakes()` gives recording fakes
// whose answers a test sets through `fakes().answers` (include fake_services.h for them);
// `makeDesktop` gives the desktop's own versions (engine/services/desktop/; it is defined with
// the composition root, engine/runtime/, so that this module needs none of them).
#pragma once

#include <filesystem>
#include <memory>

#include "engine/services/ad_service.h"
#include "engine/services/analytics_service.h"
#include "engine/services/android_bridge.h"
#include "engine/services/app_info.h"
#include "engine/services/screen_capture.h"
#include "engine/services/share_sheet.h"
#include "engine/services/url_opener.h"

namespace engine {

struct FakeControls;  // engine/services/fake_services.h

struct Services {
    Services();
    ~Services();

    std::unique_ptr<AdService> adService;
    std::unique_ptr<AnalyticsService> analyticsService;
    std::unique_ptr<ShareSheet> shareSheet;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<AndroidBridge> androidBridge;
    AppInfo appInfo;
    ScreenCapture screenCapture;
    std::unique_ptr<FakeControls> fakeControls;  // never null; its pointers are null off the fakes

    AdService& ads() { return *adService; }
    AnalyticsService& analytics() { return *analyticsService; }
    ShareSheet& share() { return *shareSheet; }
    UrlOpener& urls() { return *urlOpener; }
    AndroidBridge& android() { return *androidBridge; }
    AppInfo& info() { return appInfo; }
    ScreenCapture& capture() { return screenCapture; }
    FakeControls& fakes() { return *fakeControls; }

    // The app went to the background or came back (the desktop: the window lost or regained its
    // focus). The services that care hear of it.
    void reportAppState(AppState state);

    // Every service a recording fake; the data folder is the running engine's.
    static std::unique_ptr<Services> makeFakes();
    // The desktop: the ad stand-in, analytics and share records in `dataDir`, the system's URL
    // opener, a bridge that always fails. No fakes; `fakes().answers` holds only the ad
    // stand-in's fill (its interstitial, appOpen, rewardedVideo and rewardedInterstitial).
    static std::unique_ptr<Services> makeDesktop(std::filesystem::path dataDir);
};

}  // namespace engine
