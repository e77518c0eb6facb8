// The drag-to-place levels, as the checker, the hint maker and the bot see them: items with a
// DragManager, each going onto the place of its name in the matching group of the level's
// places; in any order (`PlacingLevels`) or by number (`SequenceLevels`).
#pragma once

#include "game/mechanics/Mechanic.h"

namespace game {

class PlaceLevels : public Mechanic {
  public:
    explicit PlaceLevels(bool sequence) : sequence_(sequence) {}
    const char* name() const override { return sequence_ ? "Sequence" : "Placing"; }
    bool plays(const engine::Node& level) const override;
    std::vector<engine::Node*> items(engine::Node& level) const override;
    int counted(engine::Node& level) const override;
    void check(engine::Node& level, LevelCheck& out) const override;
    void arrangeSolved(engine::Node& level) const override;
    std::vector<SolveMove> moves(engine::Node& level, GameController& gc) const override;

  private:
    bool sequence_;
};

const Mechanic& placingLevels();
const Mechanic& sequenceLevels();

}  // namespace game
