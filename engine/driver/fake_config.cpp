#include "engine/driver/script_driver.h"
#include "engine/services/fake_services.h"
#include "engine/services/services.h"

namespace engine {

bool configureFakes(Services& services, const nlohmann::json& settings, std::string& error) {
    FakeControls& f = services.fakes();
    if (!f.answers) {
        error = "these services are not fakes";
        return false;
    }
    // "adsAvailable" stands for every kind of ad at once; the other keys are the fakes' own.
    nlohmann::json changes = nlohmann::json::object();
    for (auto& [k, v] : settings.items()) {
        if (k == "adsAvailable") {
            for (const char* kind :
                 {"interstitial", "appOpen", "rewardedVideo", "rewardedInterstitial"})
                changes[kind] = v;
        } else {
            changes[k] = v;
        }
    }
    return f.answers->apply(changes, error);
}

}  // namespace engine
