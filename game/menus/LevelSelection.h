// The level grid of the home scene: one cell per catalogue position, then the generated levels
// that follow them (a cell named and numbered on from the last authored one), scrolling sideways.
//
// `LevelSelection` sits on the home scene's main camera object; the home screen finds it there.
// It is built once when the scene starts: a copy of `Cell` per position under `Content`, whose
// grid layout arranges them. Cell i is named i, shows i + 1 and stands for the model number at
// position i. A completed level shows `LevelPassIcon` and its best stars (gold earned, grey
// not); the current level ("RuduviZivur", or past the authored levels the current generated
// one) shows `NextLevelIcon` and breathes gently, so the player sees where to go on; the others
// show `CurLevelIcon` and the template's empty stars. Past the authored cells, cell count + n
// is generated level n.
//
// The grid opens at the stored scroll position; the cell animation that runs again 2 s after
// the panel opens leaves alone a grid the player has scrolled meanwhile.
//
// A click plays the click sound, keeps the grid's scroll position ("ScrollPosition"), hands the
// level to the game scene (`isLevelSelected`, `CurLevelSelected`), loads it and sends
// ":Open Level:" + position. The scroll view drags with inertia and elastic ends and takes the
// mouse wheel; a release that ends a scroll, or a tap that stops a moving grid, opens nothing.
//
// Cell template: a button and an image of its own; child 0 an overlay (hidden), child 1 the
// number's text, child 2 the row of three stars.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/state/LevelProgress.h"

namespace engine {
class Node;
class Sprite;
class ScrollRect;
}  // namespace engine

namespace game {

// What one cell shows, from the stored progress.
struct CellLook {
    enum class Face { Open, Next, Done };
    Face face = Face::Open;
    int goldStars = 0;  // on a completed level: its best; the rest of the row is grey
    bool operator==(const CellLook&) const = default;
};
CellLook cellLookFor(bool completed, int bestStars, bool isCurrent);

// Where a paging arrow takes the content: its x `at` moved by `dx`, held between its two ends
// (0, and the view's width less the content's); a page that would stop less than
// `LevelSelection::kPageSnap` short of an end goes to that end.
float pagedPosition(float at, float dx, float contentWidth, float viewWidth);

// Cells for generated levels after the authored ones: those up to the furthest reached
// (`current`, the generated level play goes on with) and `kGeneratedAhead` more, at most
// LevelProgress::kMaxGenerated; none before play has gone past the last authored level, or
// when generated levels cannot be offered.
int generatedCellCount(std::optional<GeneratedNumber> current, bool available);

class LevelSelection : public engine::Behaviour {
  public:
    engine::Handle<engine::Node> Cell;     // the cell template (an inactive node of the scene)
    engine::Handle<engine::Node> Content;  // the scroll view's content
    engine::Handle<engine::ScrollRect> scrollView;
    std::shared_ptr<engine::Sprite> CurLevelIcon;    // not completed yet
    std::shared_ptr<engine::Sprite> LevelPassIcon;   // completed
    std::shared_ptr<engine::Sprite> NextLevelIcon;   // the current level, not completed
    std::shared_ptr<engine::Sprite> StarSprite;      // an earned star
    std::shared_ptr<engine::Sprite> GreyStarSprite;  // a star a completed level did not earn
    static constexpr int cell_inRow = 2;
    // Units the paging arrows move the content by in landscape (about one page of the view), at
    // most to an end. Upright, a page is the columns the narrower view shows whole (`pageStep`).
    static constexpr float kPageStep = 1420;
    // Less than a column (200 wide, 36 apart) short of an end, a page goes to the end: the last
    // column would otherwise rest half faded at the view's edge.
    static constexpr float kPageSnap = 236;
    // Generated levels shown past the furthest reached: about a page of the view (6 columns).
    static constexpr int kGeneratedAhead = 18;

    engine::Handle<engine::Node> CurLvl_Selected;

    void Selection();  // the clicked cell's level (the last selected node)
    void selectCell(engine::Node& cell);
    void CellAnim();
    void OnOpenPnl() { CellAnim(); }
    void OnClosePnl() {}
    void scrollCellRight();
    void scrollCellleft();

    void awake() override;
    // A turn of the phone keeps the grid at the same share of its length: the same levels show
    // in the other layout.
    void lateUpdate() override;
    bool wantsUpdate() const override { return true; }
    static void describe(engine::TypeBuilder<LevelSelection>& t);

  private:
    void buildGrid();
    void fillCell(engine::Node& cell, int shown, CellLook look);
    void page(float dx);
    float pageStep() const;
    bool restored_ = false;
    float restoredAt_ = 0;  // where CellAnim last put the grid
    bool upright_ = false;  // the layout the grid had last frame
    float keptAt_ = 0;      // the grid's place last frame
};

}  // namespace game
