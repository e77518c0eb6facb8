// The level catalogue: the order in which levels are played.
//
// A catalogue position is the 0-based place of a level in that order (what "RuduviZivur" and
// `CurLevelSelected` hold; the grid shows it plus one). The model number stored at a position
// names the level's assets ("Diveri Zevo/" + number), its analytics strings and its completion
// flag. Only category 0 of `TotalCategories` is read, and only its first `LeftPuzzleModels`
// entries.
//
// The component sits on an object of the home and game scenes; when that object is created it
// becomes `instance`, through which the level grid and the level controller read the catalogue.
// Its default field values are the game's catalogue; a scene may override them:
//   {"type": "ModelsTrackingList", "TotalCategories": [{"TotalModels": [0, 1, 2, ...]}]}
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace game {

// One category of levels: element p is the model number of catalogue position p.
struct ModelsTrack {
    std::vector<std::int32_t> TotalModels;
    bool operator==(const ModelsTrack&) const = default;
};

class ModelsTrackingList : public engine::Component {
  public:
    static constexpr int kNoModel = -1;  // a position the catalogue holds no level for

    std::vector<ModelsTrack> TotalCategories{ModelsTrack{defaultModels()}};
    static engine::Handle<ModelsTrackingList> instance;

    // The game's own catalogue, from its file (Catalogue.h).
    static const std::vector<std::int32_t>& defaultModels();

    // TotalModels of category 0; empty when there is no category.
    const std::vector<std::int32_t>& catalogue() const;
    // Model number at a catalogue position. A position outside 0..LeftPuzzleModels-1 is
    // wrapped into it (with a warning); kNoModel when category 0 is too short to hold it.
    int modelNumber(int position) const;
    // Whether the level at a position is authored: it has a model number and a template.
    bool isAuthored(int position) const;
    // Why the level at a position cannot be played, for the log; empty when it can.
    std::string levelProblem(int position) const;
    // Every position 0..LeftPuzzleModels-1 whose level is not authored.
    std::vector<int> unauthoredPositions() const;

    void awake() override;
    static void describe(engine::TypeBuilder<ModelsTrackingList>& t);
};

}  // namespace game

namespace engine {

// A ModelsTrack in a file: {"TotalModels": [numbers]}.
template <>
struct Codec<game::ModelsTrack> : PlainCodec<game::ModelsTrack> {
    static std::string name() { return "ModelsTrack {\"TotalModels\": [integers]}"; }
    static void read(const Json& j, game::ModelsTrack& v, ReadContext& ctx);
    static Json write(const game::ModelsTrack& v, const WriteContext& w);
};
template <>
struct ValueCodecFor<game::ModelsTrack> : CompiledCodec<game::ModelsTrack> {};

}  // namespace engine
