/*
 * Builds the store and social links and opens them after asking the device which apps it has. Rate
 * and like run the package lookup, then the link choice, then the URL opener. The lookup only
 * picks between two links, so a failed one still opens the web page. Sharing takes another path,
 * through the scene's `Sharing` object.
 */
#include "game/services/StoreLinks.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/android_bridge.h"
#include "engine/services/services.h"
#include "game/services/Sharing.h"
#include "game/state/SoundsManager.h"

namespace game::store_links {

namespace {

void clickSound() {
    if (auto* s = SoundsManager::controller.get()) s->click();
}

// Returning false lets the lookup log the reason and answer "not installed" in one return
// statement.
bool bridgeFailed(const std::string& why) {
    engine::log::error("Error Message : " + why);
    return false;
}

void open(const std::string& url) {
    engine::app().services().urls().open(url);
}

}  // namespace

std::string storeWebPage() {
    return std::string(kStoreWebPrefix) + engine::app().services().info().identifier;
}

std::string rateLink(bool storeAppInstalled) {
    return std::string(storeAppInstalled ? kStoreAppPrefix : kStoreWebPrefix) +
           engine::app().services().info().identifier;
}

std::string likeLink(bool socialAppInstalled) {
    return std::string(socialAppInstalled ? kSocialAppPage : kSocialWebPage);
}

// Walks from the activity to the package manager, the installed list and each entry's name. Every
// step needs the object from the one before, so the first failure ends the walk with false, even
// halfway through the list.
bool checkPackageAppIsPresent(const std::string& package) {
    engine::AndroidBridge& bridge = engine::app().services().android();
    engine::BridgeResult activity = bridge.currentActivity();
    if (!activity || !activity.object) return bridgeFailed(activity.error);
    engine::BridgeResult manager = bridge.call(activity.object, "getPackageManager");
    if (!manager || !manager.object) return bridgeFailed(manager.error);
    engine::BridgeResult list = bridge.call(manager.object, "getInstalledPackages", {0});
    if (!list || !list.object) return bridgeFailed(list.error);
    engine::BridgeResult size = bridge.call(list.object, "size");
    if (!size) return bridgeFailed(size.error);
    // Checked before the conversion below, since the JSON library throws when asked for a number
    // from a string or null.
    if (!size.value.is_number_integer())
        return bridgeFailed("the installed package list's size is not a number");
    const long long count = size.value.get<long long>();
    for (long long i = 0; i < count; ++i) {
        engine::BridgeResult info = bridge.call(list.object, "get", {i});
        if (!info || !info.object) return bridgeFailed(info.error);
        engine::BridgeResult name = bridge.get(info.object, "packageName");
        if (!name) return bridgeFailed(name.error);
        // An entry whose name is not a string is passed over; the first match ends the loop
        // without fetching the rest.
        if (name.value.is_string() && name.value.get<std::string>() == package) return true;
    }
    return false;
}

void rateGame(bool click) {
    if (click) clickSound();
    // The second walk through the list runs only when the first package is not found.
    bool store = checkPackageAppIsPresent(std::string(kStorePackage)) ||
                 checkPackageAppIsPresent(std::string(kOldStorePackage));
    open(rateLink(store));
}

void likeGame() {
    clickSound();
    bool social = checkPackageAppIsPresent(std::string(kSocialPackage));
    if (!social) engine::log::info("Facebook Isn't installed at this device !");
    open(likeLink(social));
}

void shareUs(const std::shared_ptr<engine::Sprite>& icon) {
    clickSound();
    if (Sharing* s = Sharing::sharing.get())
        s->ShareScreenshotWithText(icon, false);
    else
        engine::log::warning("share: there is no Sharing object in this scene");
}

}  // namespace game::store_links
