// The one place where a kind of level says how it is checked and how it is won.
//
// A mechanic is one folder of game/mechanics/ (Placing/: the Placing and Sequence kinds;
// ButtonCleaning/: Buttons; DragSorting/: Sorting; ContainerFilling/: Containers; SameItemSort/:
// Shelves; TriggerPlacing/: Side zones; FootPrintCleaning/: Stains; ClickRotation/: Click
// rotation). Its <folder>_types.cpp registers, under the names its level files use, the
// behaviours its items and places carry (component types, and the statics it keeps, such as
// "ClothDrag.isDragging"), and one `Mechanic` for each kind of level it plays; mechanics_types.cpp
// calls it, one line a mechanic. The shared checks of every level (LevelChecks.h), the hint
// maker (tools/hints), the bot (app/autoplay.cpp) and the tests go through the registered
// mechanics and know none of them by name.
//
// A mechanic's behaviours talk to the level in play through `LevelPlay` (LevelPlay.h), never the
// whole controller. What stays in this folder's root is shared by several mechanics: the drag
// of an item held on the canvas (CanvasDragItem: Placing, Sorting) or followed by a pointer
// (PointerDragItem: Containers, Shelves), where a held item may go (HeldItem: every drag),
// how a refused move answers (MoveFeedback), the fading picture any level may carry
// (vanishImage), and the seam itself (Mechanic, LevelPlay, LevelChecks).
//
// A mechanic recognises its levels (`plays`), lists the items the player moves (`items`) and
// the problems that would leave a level unwinnable or miscounted (`check`, each problem naming
// its node), tells what the level counts to its total (`counted`), lays the level out solved
// for its hint picture (`arrangeSolved`), and, from the live state of a level in play, names the
// moves that bring it nearer its end (`moves`): press this item, let go over that node. It also
// names where its items go (`places`) and which start loose (`looseAtStart`), for the shared
// start checks, and the gesture its first-time hand demo shows (`demo`, game/play/KindDemo.h).
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Node;
}

namespace game {

class LevelPlay;
struct LevelAsk;

// Problems found in one level, each "'Items/Table/cup' has no place: ..." style.
struct LevelCheck {
    const engine::Node& level;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

    // The node's path inside the level, quoted: 'Items/Table/cup'.
    std::string where(const engine::Node& n) const;
    void error(std::string text) { errors.push_back(std::move(text)); }
    void warning(std::string text) { warnings.push_back(std::move(text)); }
};

// One gesture of a solution: press `item`, drag it to `onto` (to the point of `onto` that
// receives a drop, moved by `offset` screen units), let go. `took` says afterwards whether the
// level took it.
struct SolveMove {
    SolveMove(engine::Handle<engine::Node> item_, engine::Handle<engine::Node> onto_,
              glm::vec2 offset_ = {0, 0}, std::function<bool()> took_ = {})
        : item(item_), onto(onto_), offset(offset_), took(std::move(took_)) {}
    engine::Handle<engine::Node> item;
    engine::Handle<engine::Node> onto;
    glm::vec2 offset{0, 0};
    std::function<bool()> took;
    // A wipe: once over `onto`, the pointer goes on through these points (screen offsets from
    // where it reached `onto`) in small steps before it lets go.
    std::vector<glm::vec2> path;
    // Above 0: `item` is clicked this many times (press and release in place) instead.
    int clicks = 0;
};

class Mechanic {
  public:
    virtual ~Mechanic() = default;
    virtual const char* name() const = 0;
    // The level is of this kind (its items carry this mechanic's behaviours).
    virtual bool plays(const engine::Node& level) const = 0;
    // The items the player moves (for the checks every kind shares: pictures, pop-in).
    virtual std::vector<engine::Node*> items(engine::Node& level) const = 0;
    // Where the items go (places, bins, jars, slots, zones): no loose item may start on one.
    virtual std::vector<engine::Node*> places(engine::Node&) const { return {}; }
    // The items that start loose, not yet where they go (every item, unless the level starts
    // with some in place): none may start on another.
    virtual std::vector<engine::Node*> looseAtStart(engine::Node& level) const {
        return items(level);
    }
    // Whether the loose item `above` may start drawn over `below` (a heap whose top piece is
    // taken first); by default loose items start apart.
    virtual bool mayLieOver(const engine::Node&, const engine::Node&) const { return false; }
    // What the level counts towards its total when it is won (its descriptor's TotalObjs).
    virtual int counted(engine::Node& level) const = 0;
    virtual void check(engine::Node& level, LevelCheck& out) const = 0;
    // Puts every item where it lies once the level is won, without a controller.
    virtual void arrangeSolved(engine::Node& level) const = 0;
    // The moves worth trying next, best first; empty when nothing is left to do.
    virtual std::vector<SolveMove> moves(engine::Node& level, LevelPlay& play) const = 0;
    // The gesture a short hand demo shows the first time a player meets this kind of level: by
    // default the best first move (`moves`); none for a kind taught another way.
    virtual std::optional<SolveMove> demo(engine::Node& level, LevelPlay& play) const;
    // A new level of this kind for `ask` (LevelMaker.h), as the text of a level file; empty with
    // `why` set when this kind makes none or the ask cannot be met (the caller tries the next
    // seed). The same ask gives the same bytes on every build.
    virtual std::string generate(const LevelAsk& ask, std::string& why) const;
    virtual bool generates() const { return false; }
};

// The name of a kind on the command line and in stored keys: the mechanic's name in lower
// case, spaces as dashes ("side-zones").
std::string kindKey(const Mechanic& mechanic);
const Mechanic* mechanicWithKey(std::string_view key);

// A mechanic whose levels are told by a `Mark` behaviour anywhere in them and whose items are
// the nodes that carry `Item`.
template <class Item, class Mark>
class MarkedMechanic : public Mechanic {
  public:
    bool plays(const engine::Node& level) const override;
    std::vector<engine::Node*> items(engine::Node& level) const override;
};

void registerMechanic(const Mechanic& mechanic);
const std::vector<const Mechanic*>& mechanics();
// The registered mechanic that plays `level`, or null.
const Mechanic* mechanicOf(const engine::Node& level);

// Every node under `root` (itself included) carrying a component of type T, in tree order.
template <class T>
void collect(engine::Node& root, std::vector<engine::Node*>& out);

// The first active node under `root` carrying T whose rectangle holds the screen point (seen
// through whatever lies on it), or null.
template <class T>
T* carrierAt(engine::Node& root, glm::vec2 screen);
// Every node under `root` carrying T.
template <class T>
std::vector<engine::Node*> carriers(engine::Node& root) {
    std::vector<engine::Node*> out;
    collect<T>(root, out);
    return out;
}

// Shared by several mechanics: whether any node under `root` carries T.
template <class T>
bool anyCarries(const engine::Node& root);

}  // namespace game

#include "game/mechanics/Mechanic.inl"
