/*
 * Runs the home screen: its start-up, its buttons and its pop-up panels. awake makes the objects
 * that outlive the scene, sets the button faces and starts the play button's entrance, whose end
 * calls LowerBar. Panels go through openPanel and closepanel, which share CurPnl, the panel opened
 * last, and fade_, the one backdrop fade in progress. Each panel's parent node is its backdrop,
 * switched on and off with it.
 */
#include "game/menus/Home.h"

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/services.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"
#include "game/menus/DailyPanel.h"
#include "game/menus/LevelSelection.h"
#include "game/services/StoreLinks.h"
#include "game/services/appAds.h"
#include "game/state/GlobalValues.h"
#include "game/state/SettingSwitches.h"
#include "game/state/SoundsManager.h"

namespace game {

using engine::Ease;
using engine::Handle;
using engine::Node;

namespace {

void clickSound() {
    if (auto* s = sounds()) s->click();
}

// The grid on the main camera's object, else anywhere in the scene.
LevelSelection* levelGrid() {
    // The camera's own node is tried first because it is cheap; the walk over the whole scene is
    // the fallback and keeps the first grid it meets.
    if (engine::Camera* cam = engine::Camera::main())
        if (auto* grid = cam->node()->getComponent<LevelSelection>()) return grid;
    LevelSelection* found = nullptr;
    engine::app().forEachNode([&](Node& n) {
        if (!found) found = n.getComponent<LevelSelection>();
    });
    return found;
}

}  // namespace

// Makes an object from a template and keeps it through scene changes. Returns false, with the
// reason logged, when the template is unset or nothing could be made; field serves only to name it
// in the log.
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
    // Gives the back key and the fade a panel to look at before any has been opened; while it is
    // inactive, update treats it as closed.
    CurPnl = ExitPnl;
    // A page cannot close itself: no Quit there, and the back key leaves through the browser.
    if (QuitBtn && !engine::app().services().info().canQuit) QuitBtn->setActive(false);

    // The flag is set only after success, so a failed attempt is tried again the next time the
    // home scene wakes, and a successful one is not repeated.
    if (!appAds::isAdsObjectLoaded && createKept(Ads, "Ads")) appAds::isAdsObjectLoaded = true;

    // Done once a run. It comes before the daily panel may reopen below, because opening a panel
    // asks for the sounds.
    if (!GlobalValues::isRunObjectsCreated) {
        engine::app().services().analytics().initialise();
        createKept(Sound, "Sound");
        GlobalValues::isRunObjectsCreated = true;
    }

    showFaces();

    if (DailyPuzzle::reopenPanel) {
        // Cleared before the panel opens, so the next visit to the home scene starts without it.
        DailyPuzzle::reopenPanel = false;
        showDailyPnl();  // back from the day's level, whose "next" made the click
    }

    // The button starts growing after 0.2 s and takes 0.5 s; only then does LowerBar run, so
    // without a PlayBtn this chain does not start it.
    if (PlayBtn)
        engine::app()
            .tweens()
            .scaleTo(*PlayBtn, glm::vec3(1), 0.5f)
            .setDelay(0.2f)
            .setEase(Ease::Spring)
            .setOnComplete(*this, "LowerBar");
}

void Home::showFaces() {
    setting_switches::showStored({soundBtnOn, soundBtnOff}, {MusicBtnOn, MusicBtnOff});
}

void Home::update() {
    const engine::Input& input = engine::app().input();
    // Back closes the open panel first. With none open it asks before quitting where the platform
    // can quit; elsewhere only the Back key itself leads to requestQuit.
    if (input.backPressedThisFrame()) {
        if (CurPnl && CurPnl->activeInHierarchy())
            closepanel(CurPnl);
        else if (engine::app().services().info().canQuit)
            openPanel(ExitPnl);
        else if (input.keyPressedThisFrame(engine::Key::Back))
            engine::app().requestQuit();  // a page's back gesture: the browser goes back
    }
}

void Home::LowerBar() {
    auto& tweens = engine::app().tweens();
    // The delays step by 0.2 s, so the children start at 0, 0.2, 0.4 s and so on, one after
    // another.
    if (lowerBar)
        for (int i = 0; i < lowerBar->childCount(); ++i)
            tweens.scaleTo(*lowerBar->child(i), glm::vec3(1), 0.3f)
                .setDelay(0.2f * i)
                .setEase(Ease::Spring);
    if (PlayBtn)
        tweens.scaleTo(*PlayBtn, glm::vec3(1.1f), 1).setEase(Ease::Spring).setLoopPingPong();
}

// --- buttons ----------------------------------------------------------------------------------

void Home::LoadGameScene() {
    clickSound();
    engine::app().loadScene("DiveriZevo");
}

void Home::OpenSettingPnl() {
    clickSound();
    openPanel(SettingPnl);
}

void Home::CloseSettingPnl() {
    clickSound();
    // Closes whichever panel was opened last, not SettingPnl by name; closeLevelPnl and Exitno
    // work the same way.
    closepanel(CurPnl);
}

void Home::OpenLevelPnl() {
    clickSound();
    openPanel(LevelPnl);
    // The icons wait 2 s, well past the panel's own 0.75 s opening. The method is found by the
    // name given in describe.
    engine::app().scheduler().invoke(*this, "LevelIconAnim", 2);
}

void Home::OpenDailyPnl() {
    clickSound();
    showDailyPnl();
}

// Kept apart from OpenDailyPnl so that awake can reopen the panel without a second click sound.
void Home::showDailyPnl() {
    auto* daily = DailyPnl ? DailyPnl->getComponent<DailyPanel>() : nullptr;
    if (!daily) {
        engine::log::warning("Home on '" + node()->path() + "' has no DailyPnl with a DailyPanel");
        return;
    }
    // Refreshed before it is shown, so the panel does not appear with old texts or a Play button
    // that does not fit today's level.
    daily->Refresh();
    openPanel(DailyPnl);
}

void Home::CloseDailyPnl() {
    clickSound();
    closepanel(DailyPnl);
}

void Home::LevelIconAnim() {
    if (LevelSelection* grid = levelGrid())
        grid->CellAnim();
    else
        engine::log::warning("Home: no LevelSelection on the main camera");
}

void Home::closeLevelPnl() {
    clickSound();
    closepanel(CurPnl);
    // The grid is told after the close has started, while the panel is still shrinking on screen.
    if (LevelSelection* grid = levelGrid()) grid->OnClosePnl();
}

void Home::Exityes() {
    clickSound();
    engine::app().requestQuit();
}

void Home::Exitno() {
    clickSound();
    closepanel(CurPnl);
}

void Home::SoundOn() {
    setting_switches::flipSound({soundBtnOn, soundBtnOff}, true);
}

void Home::SoundOff() {
    setting_switches::flipSound({soundBtnOn, soundBtnOff}, false);
}

void Home::MusicOn() {
    setting_switches::flipMusic({MusicBtnOn, MusicBtnOff}, true);
}

void Home::MusicOff() {
    engine::log::error(std::to_string(GlobalValues::IsMusic()));
    setting_switches::flipMusic({MusicBtnOn, MusicBtnOff}, false);
}

void Home::soundController() {
    // Swaps 0 and 1, so it needs the stored value to be one of these: 1 - 1 = 0 and 1 - 0 = 1. The
    // button faces are not redrawn here.
    GlobalValues::IsSound(1 - GlobalValues::IsSound());
}

void Home::musicController() {
    GlobalValues::IsMusic(1 - GlobalValues::IsMusic());
}

void Home::rateGame() {
    store_links::rateGame();
}

void Home::likeGame() {
    store_links::likeGame();
}

void Home::shareUs() {
    store_links::shareUs(icon);
}

bool Home::checkPackageAppIsPresent(std::string package) {
    return store_links::checkPackageAppIsPresent(package);
}

// --- panels -----------------------------------------------------------------------------------

void Home::fade(float from, float to, float seconds) {
    // Moves the backdrop's darkness from one value to another, one fade at a time: two running
    // together would both write the same colour, as when a panel is closed during its 1 s opening
    // fade.
    auto& tweens = engine::app().tweens();
    if (fade_) tweens.cancel(fade_);
    // The tween's callback goes through a handle, so a step that comes after this object is gone
    // does nothing.
    Handle<Home> self(this);
    fade_ = tweens
                .value(*this, from, to, seconds,
                       [self](float v) {
                           if (Home* h = self.get()) h->FadeAnimation(v);
                       })
                .setEase(Ease::Linear)
                .id();
}

void Home::openPanel(Handle<Node> panel) {
    if (!panel) {
        engine::log::warning("Home: openPanel without a panel");
        return;
    }
    if (auto* s = sounds()) s->panelSound();
    // Set before the fade starts, because FadeAnimation finds the backdrop through CurPnl.
    CurPnl = panel;
    // A close still running must not hide the panel once it has opened again.
    engine::app().tweens().cancel(*panel);
    // The backdrop is the panel's parent, so the panel cannot be seen until both are active.
    if (Node* backdrop = panel->parent()) backdrop->setActive(true);
    panel->setActive(true);
    // Starts at half size each time, whatever scale an interrupted or finished close left behind,
    // which may be 0.
    panel->setLocalScale(glm::vec3(0.5f));
    engine::app().tweens().scaleTo(*panel, glm::vec3(1), 0.75f).setEase(Ease::Spring);
    fade(0, 0.75f, 1);
}

void Home::closepanel(Handle<Node> panel) {
    if (!panel) {
        engine::log::warning("Home: closepanel without a panel");
        return;
    }
    if (auto* s = sounds()) s->panelSound();
    // Stops an opening that is still growing the panel, so that two tweens do not pull its scale
    // in different directions.
    engine::app().tweens().cancel(*panel);
    // The panel stays active while it shrinks for 0.3 s; deactivePanel then hides it. CurPnl is
    // left set, since the fade out still needs it and update looks at whether the panel is active.
    engine::app()
        .tweens()
        .scaleTo(*panel, glm::vec3(0), 0.3f)
        .setEase(Ease::Spring)
        .setOnComplete(*this, "deactivePanel", *panel);
    fade(0.75f, 0, 0.5f);
}

// Paints the backdrop of CurPnl black at the given opacity, so 0.75 leaves a quarter of the
// scene's light. A panel with no parent, or a parent without an Image, is left alone.
void Home::FadeAnimation(float amount) {
    if (!CurPnl) return;
    if (auto* img = CurPnl->parent() ? CurPnl->parent()->getComponent<engine::Image>() : nullptr)
        img->color = engine::Color{0, 0, 0, amount};
}

void Home::deactivePanel(Handle<Node> panel) {
    // Runs when the closing tween completes, by which time the panel may be gone.
    if (!panel) return;
    if (Node* backdrop = panel->parent()) backdrop->setActive(false);
    panel->setActive(false);
}

void Home::describe(engine::TypeBuilder<Home>& t) {
    // These strings are the names used at run time: the tweens and the scheduler in this class ask
    // for LowerBar, deactivePanel and LevelIconAnim by them, so a rename must change both places.
    t.field("PlayBtn", &Home::PlayBtn)
        .field("lowerBar", &Home::lowerBar)
        .field("SettingPnl", &Home::SettingPnl)
        .field("ExitPnl", &Home::ExitPnl)
        .field("QuitBtn", &Home::QuitBtn)
        .field("LevelPnl", &Home::LevelPnl)
        .field("DailyPnl", &Home::DailyPnl)
        .field("soundBtnOn", &Home::soundBtnOn)
        .field("soundBtnOff", &Home::soundBtnOff)
        .field("MusicBtnOn", &Home::MusicBtnOn)
        .field("MusicBtnOff", &Home::MusicBtnOff)
        .field("Ads", &Home::Ads)
        .field("Sound", &Home::Sound)
        .field("icon", &Home::icon)
        .field("CurPnl", &Home::CurPnl)
        .method("LowerBar", &Home::LowerBar)
        .method("LoadGameScene", &Home::LoadGameScene)
        .method("OpenSettingPnl", &Home::OpenSettingPnl)
        .method("CloseSettingPnl", &Home::CloseSettingPnl)
        .method("OpenLevelPnl", &Home::OpenLevelPnl)
        .method("LevelIconAnim", &Home::LevelIconAnim)
        .method("closeLevelPnl", &Home::closeLevelPnl)
        .method("OpenDailyPnl", &Home::OpenDailyPnl)
        .method("CloseDailyPnl", &Home::CloseDailyPnl)
        .method("Exityes", &Home::Exityes)
        .method("Exitno", &Home::Exitno)
        .method("SoundOn", &Home::SoundOn)
        .method("SoundOff", &Home::SoundOff)
        .method("MusicOn", &Home::MusicOn)
        .method("MusicOff", &Home::MusicOff)
        .method("soundController", &Home::soundController)
        .method("musicController", &Home::musicController)
        .method("rateGame", &Home::rateGame)
        .method("likeGame", &Home::likeGame)
        .method("shareUs", &Home::shareUs)
        .method("checkPackageAppIsPresent", &Home::checkPackageAppIsPresent)
        .method("openPanel", &Home::openPanel)
        .method("closepanel", &Home::closepanel)
        .method("FadeAnimation", &Home::FadeAnimation)
        .method("deactivePanel", &Home::deactivePanel);
}

}  // namespace game
