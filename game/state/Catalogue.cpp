/*
 * Loads the ordered list of level model numbers from a JSON file and keeps it for the run.
 * `models` calls `read` once, and `read` hands the text to `parse`, which accepts the whole list
 * or nothing. When the file is missing, unreadable or rejected, the error is logged and the list
 * is rebuilt by probing for level templates.
 */
#include "game/state/Catalogue.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/json_file.h"
#include "engine/assets/resources.h"
#include "engine/core/codecs.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/state/ResourcePaths.h"

namespace game::Catalogue {

namespace {

constexpr const char* kKey = "TotalModels";

// The level templates found from "Diveri Zevo/0" on, up to the first one missing.
std::vector<std::int32_t> fallback() {
    std::vector<std::int32_t> found;
    // Stops at the first gap: with templates 0, 1 and 3 the result is 0 and 1. The limit is tested
    // first, so no template beyond it is probed.
    for (std::int32_t m = 0; m < kMaxPositions && templateExists(levelTemplatePath(m)); ++m)
        found.push_back(m);
    return found;
}

}  // namespace

std::vector<std::int32_t> read(const std::optional<std::filesystem::path>& file) {
    std::string error;
    std::vector<std::int32_t> models;
    if (!file) {
        error = std::string(kFile) + ": missing";
    } else {
        std::ifstream in(*file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Catches a file that was located but could not be opened, since a failed open leaves the
        // stream in a failed state.
        if (!in)
            error = std::string(kFile) + ": cannot be read";
        else if (parse(text.str(), kFile, models, error))
            return models;
    }
    // Reached on every failure above, with `error` already holding the reason. A valid file with
    // an empty list returns earlier, so it gives an empty catalogue and no probing.
    std::vector<std::int32_t> found = fallback();
    engine::log::error(error + "; playing the " + std::to_string(found.size()) +
                       " level templates found from \"Diveri Zevo/0\" on");
    return found;
}

bool parse(const std::string& text, const std::string& name, std::vector<std::int32_t>& out,
           std::string& error) {
    nlohmann::json doc;
    if (!engine::parseJsonText(text, name, doc, error)) return false;
    const std::string expected = "expected {\"" + std::string(kKey) + "\": [model numbers]}";
    if (!doc.is_object()) {
        error = name + ": " + expected + ", found " + engine::describeJson(doc);
        return false;
    }
    // Runs before the search for the expected key, so a misspelt key is named in the error instead
    // of being reported as a missing list.
    for (auto& [key, value] : doc.items())
        if (key != kKey) {
            error = name + ": unknown key \"" + key + "\", " + expected;
            return false;
        }
    auto list = doc.find(kKey);
    if (list == doc.end() || !list->is_array()) {
        error =
            name + ": " + expected + ", found " +
            (list == doc.end() ? std::string("no \"") + kKey + "\""
                               : "\"" + std::string(kKey) + "\": " + engine::describeJson(*list));
        return false;
    }
    if (list->size() > static_cast<std::size_t>(kMaxPositions)) {
        error = name + ": \"" + kKey + "\" lists " + std::to_string(list->size()) +
                " levels, at most " + std::to_string(kMaxPositions) + " are allowed";
        return false;
    }
    // Collected aside so that a bad item leaves `out` untouched. Order and repeats are kept: [4,
    // 0, 4] gives three positions.
    std::vector<std::int32_t> models;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& v = (*list)[i];
        // The type test comes first because converting a string would throw. 3.0 is refused as a
        // floating-point number, -1 as negative, and 2147483648 as one more than the 32-bit
        // maximum, which makes the cast below lossless.
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0 ||
            v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
            error = name + ": \"" + kKey + "\" item " + std::to_string(i) +
                    ": expected a model number (a whole number from 0), found " +
                    engine::describeJson(v);
            return false;
        }
        models.push_back(static_cast<std::int32_t>(v.get<std::int64_t>()));
    }
    out = std::move(models);
    return true;
}

const std::vector<std::int32_t>& models() {
    // Initialised on the first call, so the engine's resources must be ready by then. Later calls
    // return the same vector, and a file changed during the run is not read again.
    static const std::vector<std::int32_t> catalogue =
        read(engine::app().resources().locate(kFile));
    return catalogue;
}

int authoredLevels() {
    return static_cast<int>(models().size());
}

}  // namespace game::Catalogue
