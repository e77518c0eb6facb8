// The desktop's own services, chosen here with the rest of the composition, so that the
// services module knows none of its implementations.
#include "engine/services/desktop/desktop_ad_service.h"
#include "engine/services/desktop/desktop_analytics.h"
#include "engine/services/desktop/desktop_share_sheet.h"
#include "engine/services/fake_services.h"
#include "engine/services/services.h"

namespace engine {

std::unique_ptr<Services> Services::makeDesktop(std::filesystem::path dataDir) {
    auto s = std::make_unique<Services>();
    // The ad stand-in's fill lives in the shared answers, so code that sets the fakes' ad
    // answers (`--ads none`) sets the stand-in's too.
    auto fill = std::make_shared<FakeAnswers>();
    s->fakeControls->answers = fill;
    s->adService = std::make_unique<DesktopAdService>(fill);
    s->analyticsService = std::make_unique<DesktopAnalytics>(dataDir);
    s->shareSheet = std::make_unique<DesktopShareSheet>(dataDir);
    s->urlOpener = std::make_unique<DesktopUrlOpener>();
    s->androidBridge = std::make_unique<DesktopAndroidBridge>();
    s->appInfo.dataDir = std::move(dataDir);
    return s;
}

}  // namespace engine
