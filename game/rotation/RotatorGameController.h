// The rotation series' controller, on the main camera object of the rotation scene ("Rotation").
//
// The series is six levels of its own ("RotationLevel/0" to "/5"), apart from the catalogue of
// the game scene, with its own stored progress ("RotationLevel", the next level to play) and
// analytics names. When the scene starts the controller colours the background, builds the
// current level in the frame (level 2, the record player, under the background), flies it in
// and pops its pieces in; the first level shows a one-time tutorial. Pieces report each one set
// (`PieceSet`); when all are set, or the record player reports its own end, the level completes:
// the completion sound, the next level is stored (after the last, the first), and the finished
// picture stays where it is while sparkles twinkle on it, as every finished level of the game
// does. Then the celebration panel shows the picture again, with the next rotation level and
// the way home. The series earns no stars. The back key, and any back button, leave for "Home".
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/services/analytics_service.h"

namespace engine {
class Collider2D;
class Node;
class Text;
}  // namespace engine

namespace game {

class TransitionEffect;

inline constexpr const char* kRotationScene = "Rotation";

class RotatorGameController : public engine::Behaviour {
  public:
    static constexpr int TotalLEvels = 6;

    // --- settings (given in the scene) --------------------------------------------------------
    engine::Handle<engine::Node> Background;  // coloured from Colors; parent of level 2
    engine::Handle<engine::Node> FrameRef;    // parent and fly-in target of the other levels
    std::vector<engine::Color> Colors;
    engine::Handle<engine::Node> TutorialObj;  // child 2 pops in
    engine::Handle<TransitionEffect> TransEffect;
    // The celebration after a completed level: its child 0 is the box that pops up, with the
    // greeting, the finished picture and the next and home buttons.
    engine::Handle<engine::Node> CompletePnl;
    engine::Handle<engine::Text> CompleteText;     // "Level 3 of 6 done!"
    engine::Handle<engine::Node> CompletePicture;  // the finished picture is drawn fitted in it
    // What to do, said above the level: entry n for level n (none shown when missing).
    engine::Handle<engine::Text> TitleText;
    std::vector<std::string> LevelTitles;

    // --- run-time state -----------------------------------------------------------------------
    std::int32_t Cur_level = 0;
    engine::Handle<engine::Node> levelNode;
    std::int32_t TotalObj = 0;
    std::int32_t Objcount = 0;
    bool isCompleted = false;  // the level has completed (once per visit)
    bool isLeaving = false;    // a scene change is on its way

    // Pieces set so far; setting it to TotalObj completes the level.
    std::int32_t getFrameSet() const { return Objcount; }
    void setFrameSet(std::int32_t value);
    void PieceSet();  // one more piece set

    void itemsAnimation();
    void TutorialPNl();
    void ShowTutorial();
    void SkipTutorial();
    void OnComplete();
    void ShowCelebration();
    void Back();
    void NextLevel();  // plays the stored next rotation level
    void SkipLevel();  // moves on to the next rotation level without completing this one

    // The top-most collider at a world point, as the physics point query finds it: asked once
    // a frame for a point, and shared by every piece that asks the same in that frame.
    engine::Collider2D* colliderAt(glm::vec2 world);

    // The controller on the current scene's main camera object, or null.
    static RotatorGameController* find();

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<RotatorGameController>& t);

  private:
    struct PointQuery {
        std::uint64_t frame = 0;
        glm::vec2 world{0, 0};
        bool asked = false;
        engine::Handle<engine::Collider2D> hit;
    };
    PointQuery lastQuery_;

    void progression(engine::ProgressionStatus status, int score);
    // Sparkles over the finished level's pictures, on the overlay canvas.
    void celebrateLevel();
    // The finished level's pictures again, fitted into CompletePicture.
    void showPicture();
    void designEvent(const std::string& fixedPart);
};

}  // namespace game
