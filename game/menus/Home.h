// The home screen (stand-in): the run-wide objects and the play button.
//
// The home scene is the first scene of every run. When its screen is created it makes, once per
// run, the objects that live across scene loads: the ads object (`appAds.isAdsObjectLoaded`) and
// the sound manager, and it initialises analytics (`GlobalValues.isRunObjectsCreated`). It also
// clears the level choice, as the level grid does when it is built, so the play button starts
// the stored current level. The level grid, the settings and exit panels and the back key of the
// full home screen are not here yet.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {
class Node;
class Template;
}  // namespace engine

namespace game {

class Home : public engine::Behaviour {
  public:
    engine::Handle<engine::Node> PlayBtn;     // pops in at start, then pulses
    engine::Handle<engine::Node> lowerBar;    // its children pop in one after another
    std::shared_ptr<engine::Template> Ads;    // the advertising glue object
    std::shared_ptr<engine::Template> Sound;  // the sound manager object

    void LoadGameScene();
    void LowerBar();

    void awake() override;
    bool wantsUpdate() const override { return false; }
    static void describe(engine::TypeBuilder<Home>& t);

  private:
    // Creates a run-wide object from its template, kept across scene loads; false when it
    // could not be made.
    bool createKept(const std::shared_ptr<engine::Template>& templ, const char* field);
};

}  // namespace game
