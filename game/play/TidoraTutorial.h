// The first-run tutorial: a short guided scene played in place of the first level.
//
// The level controller creates the tutorial level under its tutorial holder. Its root carries
// this behaviour, which slides it in, builds the picture under `Base` piece by piece, swaps most
// pieces for their counterparts under `Ref` (child i of `Ref` replaces child i of `Base`; the
// pieces at 1, 7 and 13 stay) and then moves `Hand` back and forth to show a drag. From then on
// (`isStart`) the pieces (`TutorialDrag`) respond. Three correct drops end it: the completion
// sound, "Let Play The Game", and 1.5 s later the controller's `skipTutorial()` loads the level.
// The tutorial counts its own drops (`SetObjs`); the controller's count is never touched.
//
// Timeline: slide in 0-1.5 s, `ObjAnim` at 2 s, `Obj_anim` at 2.5 s, `HandDragAnim` at 4 s.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace game {

class GameController;

class TidoraTutorial : public engine::Behaviour {
  public:
    static engine::Handle<TidoraTutorial> instance;  // the running tutorial
    static bool isStart;                             // pieces respond (once the hand moves)

    engine::Handle<GameController> gameController;
    // --- settings ---------------------------------------------------------------------------
    engine::Handle<engine::Node> Hand;
    engine::Handle<engine::Node> HandPos;  // where the hand moves to and from
    engine::Handle<engine::Text> Instructions;
    engine::Handle<engine::Node> skipBtn;  // grows in after the first drop; bound to SkipTutorial
    engine::Handle<engine::Node> Base;     // the picture's pieces
    engine::Handle<engine::Node> Ref;      // their counterparts
    // --- run-time state ---------------------------------------------------------------------
    std::int32_t childCount = 0;  // children of Base at the start
    std::int32_t Objcount = 0;    // the tutorial's own count of drops

    std::int32_t getSetObjs() const { return Objcount; }
    void setSetObjs(
        std::int32_t value);  // 1: the skip button grows in; 3 (or more): onComplete, once

    void ObjAnim();
    void Obj_anim();
    void HandDragAnim();
    void SetInstruction(std::string Msg);  // shows the line and punches it
    void onComplete();
    void SkipTutorial();  // hands over to the controller (once)
    // A piece was fixed on its place: the count becomes the number of pieces placed so far.
    void piecePlaced();

    void start() override;
    static void describe(engine::TypeBuilder<TidoraTutorial>& t);

  private:
    bool handedOver_ = false;
    bool completed_ = false;
};

}  // namespace game
