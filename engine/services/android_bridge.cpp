/*
 * Builds the three kinds of bridge answer, and a desktop bridge whose operations all end in
 * `noActivity`. Arguments are ignored; only the name asked for reaches the error text.
 */
#include "engine/services/android_bridge.h"

namespace engine {

BridgeResult BridgeResult::failure(std::string why) {
    BridgeResult r;
    r.error = std::move(why);
    return r;
}

BridgeResult BridgeResult::of(nlohmann::json value) {
    BridgeResult r;
    r.ok = true;
    r.value = std::move(value);
    return r;
}

// `ok` is set even for an object whose id is 0, so success alone does not prove there is an object
// to call.
BridgeResult BridgeResult::of(JavaObject object) {
    BridgeResult r;
    r.ok = true;
    r.object = std::move(object);
    return r;
}

namespace {
BridgeResult noActivity(const std::string& what) {
    return BridgeResult::failure("no Android activity on the desktop (" + what + ")");
}
}  // namespace

BridgeResult DesktopAndroidBridge::currentActivity() {
    return noActivity("currentActivity");
}

BridgeResult DesktopAndroidBridge::callStatic(std::string_view className, std::string_view method,
                                              const nlohmann::json&) {
    // "android.os.Build" and "getRadioVersion" give "no Android activity on the desktop
    // (android.os.Build.getRadioVersion)".
    return noActivity(std::string(className) + "." + std::string(method));
}

BridgeResult DesktopAndroidBridge::call(const JavaObject& target, std::string_view method,
                                        const nlohmann::json&) {
    return noActivity(target.className + "." + std::string(method));
}

BridgeResult DesktopAndroidBridge::get(const JavaObject& target, std::string_view field) {
    return noActivity(target.className + "." + std::string(field));
}

}  // namespace engine
