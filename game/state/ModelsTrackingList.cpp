/*
 * Holds the order of levels for a scene and answers which model number sits at a position and
 * whether that level can be played. Lookups wrap the position through LevelProgress, then read
 * category 0, then check for a template file. On awake the component makes itself the shared
 * instance and logs faults in its list, but it goes on working with the list as it is. The codec
 * below reads and writes one category as JSON and rejects unknown keys.
 */
#include "game/state/ModelsTrackingList.h"

#include <map>
#include <set>

#include "engine/core/codecs.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/state/Catalogue.h"
#include "game/state/LevelProgress.h"
#include "game/state/ResourcePaths.h"

namespace game {

engine::Handle<ModelsTrackingList> ModelsTrackingList::instance;

const std::vector<std::int32_t>& ModelsTrackingList::defaultModels() {
    return Catalogue::models();
}

const std::vector<std::int32_t>& ModelsTrackingList::catalogue() const {
    // Static, because the function returns a reference that must stay valid after the call.
    static const std::vector<std::int32_t> empty;
    return TotalCategories.empty() ? empty : TotalCategories.front().TotalModels;
}

int ModelsTrackingList::modelNumber(int position) const {
    int p = LevelProgress::wrap(position).value;
    if (p != position)
        engine::log::warning("Catalogue position " + std::to_string(position) + " is outside 0.." +
                             std::to_string(LevelProgress::count() - 1) + "; using " +
                             std::to_string(p));
    const auto& models = catalogue();
    // Wrapping uses the level count, not the list's length, so a short list still needs this
    // check: with 10 positions and 8 entries, position 9 gives kNoModel, while position 12 wraps
    // to 2 and finds its entry.
    return p < static_cast<int>(models.size()) ? models[p] : kNoModel;
}

bool ModelsTrackingList::isAuthored(int position) const {
    return levelProblem(position).empty();
}

std::string ModelsTrackingList::levelProblem(int position) const {
    int model = modelNumber(position);
    // Wrapped again so that the message names the position whose model was read, not the one
    // passed in.
    int p = LevelProgress::wrap(position).value;
    if (model == kNoModel)
        return "Catalogue position " + std::to_string(p) + " has no level: category 0 lists " +
               std::to_string(catalogue().size()) + " model numbers";
    std::string path = levelTemplatePath(model);
    if (!templateExists(path))
        return "Catalogue position " + std::to_string(p) + " (model " + std::to_string(model) +
               ") is not authored: no template at Resources/" + path + ".json";
    return {};
}

std::vector<int> ModelsTrackingList::unauthoredPositions() const {
    std::vector<int> out;
    for (int p = 0; p < LevelProgress::count(); ++p)
        if (!isAuthored(p)) out.push_back(p);
    return out;
}

void ModelsTrackingList::awake() {
    // The component that awakes last becomes the instance, replacing an earlier one.
    instance = this;

    const auto& models = catalogue();
    const std::string where = "ModelsTrackingList on '" + node()->name() + "'";
    int needed = LevelProgress::count();
    // With 8 entries and 10 needed, this reports positions 8 to 9. It is only logged; lookups of
    // those positions then give kNoModel.
    if (static_cast<int>(models.size()) < needed)
        engine::log::error(where + ": category 0 lists " + std::to_string(models.size()) +
                           " model numbers, " + std::to_string(needed) + " are needed; positions " +
                           std::to_string(models.size()) + " to " + std::to_string(needed - 1) +
                           " have no level");
    std::map<std::int32_t, int> firstAt;  // model number -> first position holding it
    std::set<std::int32_t> repeated;
    // Stops at the shorter of the two lengths: entries past the level count are not used, so they
    // are not checked.
    for (int p = 0; p < needed && p < static_cast<int>(models.size()); ++p) {
        std::int32_t m = models[p];
        // Negative numbers are reported at each position and kept out of the duplicate check.
        if (m < 0) {
            engine::log::warning(where + ": position " + std::to_string(p) +
                                 " holds the negative model number " + std::to_string(m));
        } else if (auto [it, fresh] = firstAt.emplace(m, p); !fresh && repeated.insert(m).second) {
            engine::log::warning(where + ": model " + std::to_string(m) + " appears twice (at " +
                                 std::to_string(it->second) + " and " + std::to_string(p) + ")");
        }
    }
}

void ModelsTrackingList::describe(engine::TypeBuilder<ModelsTrackingList>& t) {
    t.field("TotalCategories", &ModelsTrackingList::TotalCategories);
}

}  // namespace game

namespace engine {

// Explicit instantiation: the members of this CompiledCodec are generated here.
template struct CompiledCodec<game::ModelsTrack>;

void Codec<game::ModelsTrack>::read(const Json& j, game::ModelsTrack& v, ReadContext& ctx) {
    if (!j.is_object())
        throw ValueError("expected a ModelsTrack {\"TotalModels\": [integers]}, found " +
                         describeJson(j));
    // Filled first and moved into v at the end, so a value that fails to parse leaves v unchanged.
    // An object without the key gives an empty list.
    game::ModelsTrack out;
    for (auto& [key, value] : j.items()) {
        if (key != "TotalModels")
            throw ValueError("unknown key \"" + key +
                             "\" in a ModelsTrack, expected \"TotalModels\"");
        try {
            Codec<std::vector<std::int32_t>>::read(value, out.TotalModels, ctx);
        } catch (const ValueError& e) {
            // Thrown again with the key in front, so the message tells where in the object the bad
            // value sits.
            throw ValueError(std::string("TotalModels: ") + e.what());
        }
    }
    v = std::move(out);
}

Json Codec<game::ModelsTrack>::write(const game::ModelsTrack& v, const WriteContext& w) {
    return Json{{"TotalModels", Codec<std::vector<std::int32_t>>::write(v.TotalModels, w)}};
}

}  // namespace engine
