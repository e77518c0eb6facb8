// The catalogue file: which levels the game plays, in order (Resources/Catalogue.json).
//
//   {"TotalModels": [0, 1, 2, ...]}
//
// Element p is the model number of catalogue position p, the level "Diveri Zevo/" + number.
// These are the authored levels; levels made by the generator follow after however many the
// file holds. The game reads the file once; `GlobalValues::LeftPuzzleModels` and the scenes'
// `ModelsTrackingList` start from it. A missing or broken file is logged (file, place, what was
// expected) and the game goes on with the level templates it finds: "Diveri Zevo/0", "/1", ...
// up to the first one missing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game::Catalogue {

// The most positions a catalogue may hold: a tampered file can never make the game build
// millions of grid cells or search as many levels.
inline constexpr int kMaxPositions = 1000;

inline constexpr const char* kFile = "Resources/Catalogue.json";

// Reads a catalogue from `text` (`name` stands for the file in messages). On failure returns
// false and sets `error` to "NAME:LINE:COL: ..." for text that is not JSON, else "NAME: ..."
// naming the key or list item and what was expected there.
bool parse(const std::string& text, const std::string& name, std::vector<std::int32_t>& out,
           std::string& error);

// The catalogue in `file` (nullopt: there is none); when it cannot be read or parsed, the error
// is logged and the fallback above is returned.
std::vector<std::int32_t> read(const std::optional<std::filesystem::path>& file);

// The game's catalogue: `read` of the file under the asset roots, on first use.
const std::vector<std::int32_t>& models();

// Number of authored levels: the size of the catalogue.
int authoredLevels();

}  // namespace game::Catalogue
