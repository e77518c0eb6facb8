// The home screen: play, the level grid, settings, the ways out, and the run-wide objects.
//
// The home scene is the first scene of every run. When `Home` is created it makes, once per
// run, the objects that live across scene loads (the ads object, the sound manager) and starts
// analytics; shows the sound and music switches in their stored state; pops the play button in,
// then the lower bar's buttons one after another, and keeps the play button pulsing. The sound
// manager plays the home music track here.
//
// Panels (settings, levels, the daily puzzle, exit) are each a child of a backdrop that dims the
// screen. They open with a springy scale from half size while the backdrop darkens to 0.75, and
// close by shrinking to nothing while it clears. `CurPnl` is the panel opened last. The back key
// (Escape) closes it when it is shown and otherwise asks to quit; only `Exityes` quits. Where the
// app may not close itself (a browser page) `QuitBtn` is hidden, and the platform's back (the
// browser's back gesture, not Escape) with nothing open quits at once, which there leaves the page.
//
// The sound and music faces flip the stored setting (1 - value) and show the other face, so the
// visible face always switches to the other state. Rate, like and share are the store links'
// operations (store_links), the same as the game scene's.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/tween/tween.h"

namespace engine {
class Node;
class Sprite;
class Template;
}  // namespace engine

namespace game {

class Home : public engine::Behaviour {
  public:
    engine::Handle<engine::Node> PlayBtn;   // pops in at start, then pulses
    engine::Handle<engine::Node> lowerBar;  // its children pop in one after another
    engine::Handle<engine::Node> SettingPnl;
    engine::Handle<engine::Node> ExitPnl;
    engine::Handle<engine::Node> QuitBtn;  // hidden where the app may not close itself
    engine::Handle<engine::Node> LevelPnl;
    engine::Handle<engine::Node>
        DailyPnl;  // carries DailyPanel; opened again back from the day's level
    engine::Handle<engine::Node> soundBtnOn, soundBtnOff;
    engine::Handle<engine::Node> MusicBtnOn, MusicBtnOff;
    std::shared_ptr<engine::Template> Ads;    // the advertising glue object
    std::shared_ptr<engine::Template> Sound;  // the sound manager object
    std::shared_ptr<engine::Sprite> icon;     // the picture the share button sends

    engine::Handle<engine::Node> CurPnl;  // the panel opened last

    void LowerBar();
    void LoadGameScene();
    void OpenSettingPnl();
    void CloseSettingPnl();
    void OpenLevelPnl();
    void LevelIconAnim();
    void closeLevelPnl();
    void OpenDailyPnl();  // makes today's puzzle, then opens its panel
    void CloseDailyPnl();
    void Exityes();
    void Exitno();
    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();
    void soundController();
    void musicController();
    void rateGame();
    void likeGame();
    void shareUs();
    bool checkPackageAppIsPresent(std::string package);

    void openPanel(engine::Handle<engine::Node> panel);
    void closepanel(engine::Handle<engine::Node> panel);
    void FadeAnimation(float amount);
    void deactivePanel(engine::Handle<engine::Node> panel);

    void awake() override;
    void update() override;
    static void describe(engine::TypeBuilder<Home>& t);

  private:
    // Creates a run-wide object from its template, kept across scene loads; false when it
    // could not be made.
    bool createKept(const std::shared_ptr<engine::Template>& templ, const char* field);
    void showFaces();
    void showDailyPnl();  // today's puzzle made, its panel opened
    void fade(float from, float to, float seconds);

    engine::TweenId fade_{};
};

}  // namespace game
