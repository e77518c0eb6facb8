#include "game/menus/Home.h"

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/services/services.h"
#include "engine/tween/tween_service.h"
#include "game/services/appAds.h"
#include "game/state/GlobalValues.h"
#include "game/state/SoundsManager.h"

namespace game {

using engine::Ease;

bool Home::createKept(const std::shared_ptr<engine::Template>& templ, const char* field) {
    if (!templ) {
        engine::log::error("Home on '" + node()->path() + "' has no " + field + " template");
        return false;
    }
    engine::LoadReport report;
    engine::Node* made = engine::instantiate(*templ, nullptr, &report);
    if (!made) {
        engine::log::error("Home: the " + std::string(field) +
                           " object could not be made: " + report.text());
        return false;
    }
    engine::app().keepAlive(*made);
    return true;
}

void Home::awake() {
    GlobalValues::isLevelSelected = false;

    if (!appAds::isAdsObjectLoaded && createKept(Ads, "Ads")) appAds::isAdsObjectLoaded = true;

    if (!GlobalValues::isRunObjectsCreated) {
        engine::app().services().analytics().initialise();
        createKept(Sound, "Sound");
        GlobalValues::isRunObjectsCreated = true;
    }

    if (PlayBtn)
        engine::app()
            .tweens()
            .scaleTo(*PlayBtn, glm::vec3(1), 0.5f)
            .setDelay(0.2f)
            .setEase(Ease::Spring)
            .setOnComplete(*this, "LowerBar");
}

void Home::LowerBar() {
    auto& tweens = engine::app().tweens();
    if (lowerBar)
        for (int i = 0; i < lowerBar->childCount(); ++i)
            tweens.scaleTo(*lowerBar->child(i), glm::vec3(1), 0.3f)
                .setDelay(0.2f * i)
                .setEase(Ease::Spring);
    if (PlayBtn)
        tweens.scaleTo(*PlayBtn, glm::vec3(1.1f), 1).setEase(Ease::Spring).setLoopPingPong();
}

void Home::LoadGameScene() {
    if (auto* s = SoundsManager::controller.get()) s->click();
    engine::app().loadScene("DiveriZevo");
}

void Home::describe(engine::TypeBuilder<Home>& t) {
    t.field("PlayBtn", &Home::PlayBtn)
        .field("lowerBar", &Home::lowerBar)
        .field("Ads", &Home::Ads)
        .field("Sound", &Home::Sound)
        .method("LowerBar", &Home::LowerBar)
        .method("LoadGameScene", &Home::LoadGameScene);
}

}  // namespace game
