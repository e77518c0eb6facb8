// Store links, rating and social: the ways the game sends a player out of the app.
//
// The home screen and the game scene's transition object offer the same four operations
// (`rateGame`, `likeGame`, `shareUs`, `checkPackageAppIsPresent`), each bound to a button of
// its screen; both call the one body here, as the ads objects share theirs.
//   - rate: the store app's page of this game when the store app is installed
//     ("com.android.vending", else its older name "com.google.market"), else the store's web page;
//   - like: the maker's page in the social app when it is installed, else on the web (with the
//     log line that the app is missing);
//   - share us: the screen's icon picture and the share text through the general share sheet.
// Whether an app is installed is asked of the Android package manager through the bridge, anew
// on every tap; a bridge that fails (the desktop has no activity) answers "not installed" with
// one "Error Message : " log line. Links go to the URL opener exactly as built.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Sprite;
}

namespace game::store_links {

inline constexpr std::string_view kStoreAppPrefix = "market://details?id=";
inline constexpr std::string_view kStoreWebPrefix =
    "https://play.google.com/store/apps/details?id=";
inline constexpr std::string_view kSocialAppPage = "fb://page/104857600123456";
inline constexpr std::string_view kSocialWebPage = "https://www.facebook.com/neatlygames";

inline constexpr std::string_view kStorePackage = "com.android.vending";
inline constexpr std::string_view kOldStorePackage = "com.google.market";
inline constexpr std::string_view kSocialPackage = "com.facebook.katana";

// This game's store web page (the link the share text carries).
std::string storeWebPage();
// The link rate opens, given which store packages are installed.
std::string rateLink(bool storeAppInstalled);
// The link like opens, given whether the social app is installed.
std::string likeLink(bool socialAppInstalled);

// True when an app with exactly this package name is installed (case-sensitive).
bool checkPackageAppIsPresent(const std::string& package);

// Each plays the click sound first unless `click` is false (a caller that already clicked).
void rateGame(bool click = true);
void likeGame();
void shareUs(const std::shared_ptr<engine::Sprite>& icon);

}  // namespace game::store_links
