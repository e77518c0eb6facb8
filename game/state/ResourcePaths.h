// Resource paths built from numbers: a fixed folder prefix followed at once by the number in
// plain decimal. The prefixes carry spaces and end with a slash, as the assets are laid out.
#pragma once

#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view kLevelFolder = "Diveri Zevo/";        // + model number
inline constexpr std::string_view kLevelImageFolder = "Level Images/";  // + model number
inline constexpr std::string_view kRotationLevelFolder = "RotationLevel/";
inline constexpr std::string_view kAdIconFolder = "Ads/";  // + index into appUrls

std::string levelTemplatePath(int modelNumber);  // "Diveri Zevo/5"
std::string levelImagePath(int modelNumber);     // "Level Images/5"
std::string rotationLevelPath(int level);        // "RotationLevel/2"
std::string adIconPath(int index);               // "Ads/14"

// Whether a template exists at a resource path ("Diveri Zevo/5" -> Resources/Diveri Zevo/5.json
// under an asset root). Looks at the files only; nothing is loaded or logged.
bool templateExists(std::string_view path);

}  // namespace game
