/*
 * Turns stored progress into a row of clickable cells and hands the clicked one to the game scene.
 * On awake the grid is built and laid out first, since the scroll position set next depends on the
 * content's length. A cell's name carries its position from building to the click, where it is
 * parsed back and split into authored or generated by the same count. Scrolling, paging and a
 * change of layout all move the same content, and the remembered positions tell the player's own
 * scrolling from the grid's.
 */
#include "game/menus/LevelSelection.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/assets/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/input/event_system.h"
#include "engine/services/services.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/play/TransitionEffect.h"
#include "game/state/DailyPuzzle.h"
#include "game/state/GeneratedRoad.h"
#include "game/state/GlobalValues.h"
#include "game/state/SoundsManager.h"

namespace game {

using engine::Ease;
using engine::Node;

// Completion wins over being current: a finished level that is also the current one shows Done,
// not Next. Stars are clamped, so a stored value outside the range cannot gild more stars than
// exist.
CellLook cellLookFor(bool completed, int bestStars, bool isCurrent) {
    if (completed)
        return {CellLook::Face::Done, std::clamp(bestStars, 0, LevelProgress::kMaxStars)};
    return {isCurrent ? CellLook::Face::Next : CellLook::Face::Open, 0};
}

namespace {

// Passes null through, so callers can hand over a child that may not exist.
engine::Image* imageOf(Node* n) {
    return n ? n->getComponent<engine::Image>() : nullptr;
}

}  // namespace

// Numbers count from 0, hence the + 1: with current 4 the cells are 0 to 4 and 18 more, 23 in all.
int generatedCellCount(std::optional<GeneratedNumber> current, bool available) {
    if (!available || !current) return 0;
    return std::min(current->value + 1 + LevelSelection::kGeneratedAhead,
                    LevelProgress::kMaxGenerated);
}

void LevelSelection::awake() {
    // Back home, nothing is picked: play plays the current level.
    GlobalValues::isLevelSelected = false;
    // -1 means no generated level is picked; selectCell sets the same value for an authored one.
    LevelProgress::pickedGenerated = -1;
    DailyPuzzle::playing = 0;
    buildGrid();
    // Taken from the layout just built, so the first lateUpdate does not mistake the starting
    // layout for a turn.
    if (Node* content = Content.get())
        if (auto* grid = content->getComponent<engine::GridLayoutGroup>())
            upright_ = grid->uprightNow();
    CellAnim();
    if (auto* view = scrollView.get()) keptAt_ = view->horizontalNormalizedPosition();
}

void LevelSelection::lateUpdate() {
    auto* view = scrollView.get();
    Node* content = Content.get();
    auto* grid = content ? content->getComponent<engine::GridLayoutGroup>() : nullptr;
    if (!view || !grid) return;
    const bool up = grid->uprightNow();
    if (up != upright_) {
        upright_ = up;
        grid->layoutNow();  // the content's length in the new layout
        // keptAt_ still holds last frame's share, taken before the layout changed; it is applied
        // only after layoutNow, because the same share means another offset once the length
        // differs.
        view->setHorizontalNormalizedPosition(keptAt_);
        if (restored_) restoredAt_ = view->horizontalNormalizedPosition();
    }
    // Elastic ends let the position run outside 0 to 1 during a drag; unclamped, a turn at that
    // moment would restore the grid past its end.
    keptAt_ = std::clamp(view->horizontalNormalizedPosition(), 0.f, 1.f);
}

void LevelSelection::buildGrid() {
    Node* content = Content.get();
    Node* cell = Cell.get();
    if (!content || !cell) {
        engine::log::warning("LevelSelection on '" + node()->path() + "' has no " +
                             (content ? "Cell" : "Content") + "; no level grid");
        return;
    }
    // In order, play goes on either at an authored level or, past them, at a generated one.
    const std::optional<GeneratedNumber> currentGenerated = LevelProgress::currentGenerated();
    // -1 equals no cell index, so while play is at a generated level no authored cell is marked as
    // next.
    const int currentPosition = currentGenerated ? -1 : LevelProgress::current().value;
    // One cell a position: a catalogue size set past what the game is built for must not
    // build millions of cells.
    int authored = GlobalValues::LeftPuzzleModels;
    if (authored > GlobalValues::kMostPuzzleModels) {
        engine::log::warning("The level grid shows the first " +
                             std::to_string(GlobalValues::kMostPuzzleModels) + " of " +
                             std::to_string(authored) + " catalogue positions");
        authored = GlobalValues::kMostPuzzleModels;
    }
    authored = LevelProgress::count();
    const int cells = authored + generatedCellCount(currentGenerated, GeneratedRoad::available());
    for (int i = 0; i < cells; ++i) {
        Node* made = engine::instantiate(*cell, content);
        if (!made) continue;
        made->setActive(true);
        if (Node* c = made->child(1)) c->setActive(false);
        if (Node* c = made->child(2)) c->setActive(false);
        if (auto* button = made->getComponent<engine::Button>()) {
            // The listener holds handles and tests both when clicked, rather than keeping raw
            // pointers to nodes that may be gone by then.
            engine::Handle<Node> self(made);
            engine::Handle<LevelSelection> grid(this);
            button->addListener([grid, self] {
                if (grid && self) grid->selectCell(*self);
            });
        }
        // selectCell parses this name back into the position, so it must stay a plain decimal
        // number.
        made->setName(std::to_string(i));
        if (i < authored) {
            const ModelNumber model = LevelProgress::modelAt({i});
            if (!model.valid())
                engine::log::warning("level grid: no level at position " + std::to_string(i) +
                                     "; its cell stays plain");
            fillCell(*made, i + 1,
                     cellLookFor(LevelProgress::isCompleted(model), LevelProgress::stars(model),
                                 currentPosition == i));
        } else {
            // Generated numbers restart at 0 after the authored cells: with 100 authored levels,
            // cell 103 is generated level 3 and shows 104.
            const GeneratedNumber n{i - authored};
            fillCell(*made, i + 1,
                     cellLookFor(LevelProgress::isCompleted(n), LevelProgress::stars(n),
                                 currentGenerated == n));
        }
    }
    // Laid out at once, because awake sets the scroll position right after this and needs the
    // content's final length.
    if (auto* layout = content->getComponent<engine::GridLayoutGroup>()) layout->layoutNow();
}

void LevelSelection::fillCell(Node& cell, int shown, CellLook look) {
    if (auto* img = imageOf(&cell)) {
        const auto& face = look.face == CellLook::Face::Done   ? LevelPassIcon
                           : look.face == CellLook::Face::Next ? NextLevelIcon
                                                               : CurLevelIcon;
        // A missing Done or Next picture falls back to the plain one instead of leaving the cell
        // without a sprite.
        img->sprite = face ? face : CurLevelIcon;
    }
    if (Node* overlay = cell.child(0)) overlay->setActive(false);
    if (Node* number = cell.child(1)) {
        number->setActive(true);
        if (auto* t = number->getComponent<engine::Text>()) t->text = std::to_string(shown);
    }
    if (Node* row = cell.child(2)) {
        row->setActive(true);
        // Only a completed level repaints its row; with 2 gold stars, children 0 and 1 turn gold
        // and child 2 grey. Other cells keep the sprites copied from the template.
        if (look.face == CellLook::Face::Done)
            for (int s = 0; s < row->childCount(); ++s)
                if (auto* star = imageOf(row->child(s)))
                    star->sprite = s < look.goldStars ? StarSprite : GreyStarSprite;
    }
    // This loop scales the cell itself, while CellAnim scales the cell's children, so the two do
    // not fight over one node's scale.
    if (look.face == CellLook::Face::Next)
        engine::app()
            .tweens()
            .scaleTo(cell, glm::vec3(1.06f), 0.9f)
            .setEase(Ease::InOutCubic)
            .setLoopPingPong();
}

void LevelSelection::CellAnim() {
    if (auto* view = scrollView.get()) {
        // The stored place, unless the player has scrolled since the grid last went there (the
        // animation comes again 2 s after the panel opens, and must not pull the grid back).
        bool moved =
            restored_ && std::abs(view->horizontalNormalizedPosition() - restoredAt_) > 1e-3f;
        // A drag in progress counts as the player's too, even if the grid has barely moved yet.
        if (!moved && !view->isDragging()) {
            view->setHorizontalNormalizedPosition(GlobalValues::scrollPos());
            // Read back from the view rather than copied from the stored value, so that the next
            // comparison is with where the grid really stands.
            restoredAt_ = view->horizontalNormalizedPosition();
            restored_ = true;
        }
    }
    Node* content = Content.get();
    if (!content) return;
    auto& tweens = engine::app().tweens();
    for (int i = 0; i < content->childCount(); ++i) {
        Node* cell = content->child(i);
        for (int k = 0; k < cell_inRow; ++k)
            if (Node* part = cell->child(k))
                tweens.scaleTo(*part, glm::vec3(1), 1).setEase(Ease::Spring);
    }
}

// Entry point by name, which has no argument and so relies on the event system. Only a direct
// child of Content is accepted; anything else selected last is logged and ignored.
void LevelSelection::Selection() {
    engine::EventSystem* events = engine::EventSystem::current();
    Node* cell = events ? events->lastSelected() : nullptr;
    if (!cell || cell->parent() != Content.get()) {
        engine::log::warning("level grid: Selection without a clicked cell");
        return;
    }
    selectCell(*cell);
}

void LevelSelection::selectCell(Node& cell) {
    int position = 0;
    const std::string& name = cell.name();
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), position);
    // Both tests are needed: an empty name fails with an error code, while "12a" parses as 12 and
    // is caught only by the leftover character.
    if (ec != std::errc() || end != name.data() + name.size()) {
        engine::log::warning("level grid: cell '" + name + "' is not named by a position");
        return;
    }
    if (auto* s = SoundsManager::controller.get()) s->click();
    CurLvl_Selected = &cell;
    // Stored before the scene load, so that CellAnim can bring the grid back here when the home
    // scene is next built.
    if (auto* view = scrollView.get())
        GlobalValues::scrollPos(view->horizontalNormalizedPosition());
    GlobalValues::isLevelSelected = true;
    // Cells after the authored levels are generated levels, in order.
    const int authored = LevelProgress::count();
    if (position >= authored) {
        // The two branches keep one pick in force: a generated pick is 0 or more, and an authored
        // pick resets it to -1. With 100 authored levels, position 103 picks generated level 3.
        LevelProgress::pickedGenerated =
            std::min(position - authored, LevelProgress::kMaxGenerated - 1);
    } else {
        LevelProgress::pickedGenerated = -1;
        GlobalValues::CurLevelSelected = position;
    }
    engine::app().loadScene("DiveriZevo");
    engine::app().services().analytics().designEvent(
        designEventId(":Open Level:" + std::to_string(position)));
}

// Positions run from 0 down to a negative end. With content 5000 and view 1500 the end is -3500:
// from -2000, a step of -1420 gives -3420, only 80 short, so it returns -3500. Content narrower
// than the view has both ends at 0 and stays there.
float pagedPosition(float at, float dx, float contentWidth, float viewWidth) {
    float end = std::min(0.f, viewWidth - contentWidth);
    // Already past an end (still springing back): the page starts from that end.
    float to = std::clamp(std::clamp(at, end, 0.f) + dx, end, 0.f);
    if (to - end < LevelSelection::kPageSnap) return end;
    if (-to < LevelSelection::kPageSnap) return 0;
    return to;
}

void LevelSelection::page(float dx) {
    Node* content = Content.get();
    if (!content) return;
    if (Node* view = content->parent()) {
        float at = content->anchoredPosition().x;
        // The tween moves by a distance, so the bounded target is turned back into an offset from
        // the present place.
        dx = pagedPosition(at, dx, content->size().x, view->size().x) - at;
    }
    engine::app().tweens().moveLocalBy(*content, glm::vec3(dx, 0, 0), 0.5f).setEase(Ease::Linear);
}

float LevelSelection::pageStep() const {
    Node* content = Content.get();
    Node* view = content ? content->parent() : nullptr;
    auto* grid = content ? content->getComponent<engine::GridLayoutGroup>() : nullptr;
    if (!view || !grid || !grid->uprightNow()) return kPageStep;
    const float column = grid->cellSizeNow().x + grid->spacingNow().x;
    if (column <= 0) return kPageStep;
    // The last column needs no gap after it, so one spacing is added back. With a view of 800,
    // left padding 20, cells 200 and spacing 36, room is 816, which holds 3 columns of 236: a step
    // of 708.
    const float room = view->size().x - grid->padding.left + grid->spacingNow().x;
    // At least one column, or a view narrower than a cell would give a step of 0 and the arrows
    // would do nothing.
    return std::max(1.f, std::floor(room / column)) * column;
}

void LevelSelection::scrollCellRight() {
    // Negative, because the content slides left to bring later levels into view.
    page(-pageStep());
}

void LevelSelection::scrollCellleft() {
    page(pageStep());
}

void LevelSelection::describe(engine::TypeBuilder<LevelSelection>& t) {
    using L = LevelSelection;
    // Each string is the name its member is registered under, independent of the C++ name; the
    // private scroll and layout state is left out.
    t.field("Cell", &L::Cell)
        .field("Content", &L::Content)
        .field("scrollView", &L::scrollView)
        .field("CurLevelIcon", &L::CurLevelIcon)
        .field("LevelPassIcon", &L::LevelPassIcon)
        .field("NextLevelIcon", &L::NextLevelIcon)
        .field("StarSprite", &L::StarSprite)
        .field("GreyStarSprite", &L::GreyStarSprite)
        .field("CurLvl_Selected", &L::CurLvl_Selected)
        .method("Selection", &L::Selection)
        .method("CellAnim", &L::CellAnim)
        .method("OnOpenPnl", &L::OnOpenPnl)
        .method("OnClosePnl", &L::OnClosePnl)
        .method("scrollCellRight", &L::scrollCellRight)
        .method("scrollCellleft", &L::scrollCellleft);
}

}  // namespace game
