// Level progress: the one place that answers "is this level done, how well, which comes next".
//
// A level has two numbers, and they are different types here so one can never be passed for
// the other:
//   - a catalogue position (`CataloguePosition`): the 0-based place of a level in play order,
//     what "RuduviZivur" and `GlobalValues::CurLevelSelected` hold; the grid shows it plus one;
//   - a model number (`ModelNumber`): the number stored at a position, which names the level's
//     template ("Diveri Zevo/" + number), its analytics strings and its stored flags.
//
// Stored per model number: "LevelCompleted" + number (1 once completed, never set back) and
// "LevelStars" + number (the best result, 1 to 3 stars). A level completed before stars were
// kept reads as three stars, which is what its completion panel showed then.
//
// Past the last authored level play goes on with generated levels (GeneratedRoad.h), numbered
// from 0 by a third type, `GeneratedNumber`; the grid shows generated level n as count() + n + 1.
// Stored per generated number: "GeneratedCompleted" + n (1 once completed) and "GeneratedStars"
// + n (the best, 1 to 3); "GeneratedCurrent" is the generated level play goes on with, one past
// the furthest finished, and is missing until play has gone past the last authored level. The
// authored levels' keys keep their meaning, so an older save opens as it was.
//
// The current level is "RuduviZivur", a position, always brought into the catalogue on read.
// Which level comes next after a completion or a skip is decided here too ("moving on"). The
// controller, the end flow and the level grid all ask here; the names the game's
// behaviours carry (`SetLevelPref`, `setLvl`) delegate to these functions.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace game {

struct CataloguePosition {
    std::int32_t value = 0;
    auto operator<=>(const CataloguePosition&) const = default;
};

struct ModelNumber {
    std::int32_t value = -1;
    bool valid() const { return value >= 0; }
    auto operator<=>(const ModelNumber&) const = default;
};

struct GeneratedNumber {
    std::int32_t value = 0;
    auto operator<=>(const GeneratedNumber&) const = default;
};

// What a player did in one level, which decides the stars it earns.
struct LevelResult {
    int wrongDrops = 0;     // drops refused, presses on an item out of turn
    bool hintUsed = false;  // the hint picture was opened
};

namespace LevelProgress {

inline constexpr int kMaxStars = 3;

// Number of catalogue positions (`GlobalValues::LeftPuzzleModels`, which follows the catalogue
// file), never above Catalogue::kMaxPositions.
int count();
// Any integer brought into 0..count()-1 (negative numbers too); position 0 when count() <= 0.
CataloguePosition wrap(std::int64_t position);

// The model number at a position, from the scene's catalogue (`ModelsTrackingList::instance`)
// or the game's own when no scene holds one; invalid when the catalogue is too short.
ModelNumber modelAt(CataloguePosition position);

bool isCompleted(ModelNumber model);    // "LevelCompleted" + model holds exactly 1
int completionFlag(ModelNumber model);  // the stored integer as it stands (0 when missing)
void markCompleted(ModelNumber model);
// Levels of the catalogue completed at least once, from their stored flags.
int completedCount();

// The picked-level and skip rules read completion flags under a position's own number, not
// the model number stored there. This names that reading; while the catalogue maps every
// position to the same model number (the game's own does) the two agree.
ModelNumber underPositionNumber(CataloguePosition position);

// Best stars of a level, 0 to 3: 0 when not completed; 3 for a level completed before stars
// were kept. A stored value outside 1..3 is brought into range with a warning.
int stars(ModelNumber model);
// Keeps `earned` when it beats the stored best; returns whether it did.
bool recordStars(ModelNumber model, int earned);
// Stars a finished level earns: 3 with no wrong drop and no hint; one fewer for 1 to 2 wrong
// drops, two fewer for 3 or more; a hint costs one more. Never fewer than 1.
int starsFor(const LevelResult& result);

// "RuduviZivur", wrapped into the catalogue.
CataloguePosition current();
void setCurrent(CataloguePosition position);  // stored wrapped

// The skip flow's search for the level to play next, from `from`: `from` itself unless its
// flag (under its position number) is 1; else the first later position whose flag is 0, then
// the first earlier one. Empty when none qualifies, and the current level stays as it is.
std::optional<CataloguePosition> nextUncompleted(CataloguePosition from);

// --- generated levels past the authored ones -----------------------------------------------

// Generated numbers stored or read lie in 0..kMaxGenerated-1; a stored one outside is brought in.
inline constexpr int kMaxGenerated = 100000;

// The generated level picked on the grid (with `GlobalValues::isLevelSelected`; -1: the pick is
// CurLevelSelected), and the one the game scene plays (-1: it plays no generated level).
// Registered statics ("LevelProgress.pickedGenerated", "LevelProgress.playingGenerated").
extern std::int32_t pickedGenerated;
extern std::int32_t playingGenerated;
std::optional<GeneratedNumber> picked();
std::optional<GeneratedNumber> playing();

bool isCompleted(GeneratedNumber n);
int stars(GeneratedNumber n);  // 0 when not completed; a stored value outside 1..3 in range
// "GeneratedCurrent": empty until play has gone past the last authored level.
std::optional<GeneratedNumber> currentGenerated();
// What the game scene plays when entered: the picked generated level, or in order the current
// generated one; empty when it plays an authored level.
std::optional<GeneratedNumber> generatedToPlay();

// A generated level was completed with `earned` stars: stored, and play goes on with the next
// (the pick moves one on; the current generated level is never behind it).
void completeGenerated(GeneratedNumber n, int earned);
// A generated level was skipped: as completing it, with nothing stored for it.
void skipGenerated(GeneratedNumber n);

// --- moving on ------------------------------------------------------------------------------
// Where play goes once a level ends, for a level picked from the grid
// (`GlobalValues::isLevelSelected`, its position in `CurLevelSelected`) or one played in order
// (the current level). Positions past the last come round to the first.

// Past the last position play goes on with generated level 0 (picked or in order, and
// "GeneratedCurrent" is set from then on), when generated levels can be offered
// (GeneratedRoad::available); without them it comes round to the first position.
//
// A level was completed. In order: the current level is the next position. Picked: the pick
// moves one on; the current level follows it when that position lies after the current level
// and its flag (under its position number) is 0.
void afterCompletion();
// A level was skipped (its rewarded ad watched). In order: the current level is the first still
// to play from the next position on (`moveToUncompleted`). Picked: the pick moves one on; when
// the skipped pick lay after the current level, the current level is the first still to play
// from the new pick.
void afterSkip();
// The current level becomes `nextUncompleted(from)`; it stays as it is when there is none.
void moveToUncompleted(CataloguePosition from);

void registerStatics();

}  // namespace LevelProgress
}  // namespace game
