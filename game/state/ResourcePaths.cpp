/*
 * Builds resource paths by joining a folder prefix and a decimal number, and asks the engine's
 * resources whether a template file can be found. Building a path checks nothing, so a path may
 * name a file that does not exist.
 */
#include "game/state/ResourcePaths.h"

#include "engine/assets/resources.h"
#include "engine/core/engine.h"

namespace game {

namespace {
std::string numbered(std::string_view folder, int number) {
    return std::string(folder) + std::to_string(number);
}
}  // namespace

std::string levelTemplatePath(int modelNumber) {
    return numbered(kLevelFolder, modelNumber);
}
std::string levelImagePath(int modelNumber) {
    return numbered(kLevelImageFolder, modelNumber);
}
std::string rotationLevelPath(int level) {
    return numbered(kRotationLevelFolder, level);
}
std::string adIconPath(int index) {
    return numbered(kAdIconFolder, index);
}

bool templateExists(std::string_view path) {
    // The prefix and extension are added here, so callers pass the bare path.
    return engine::app().resources().locate("Resources/" + std::string(path) + ".json").has_value();
}

}  // namespace game
