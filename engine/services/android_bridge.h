// The bridge to the running Android activity: Java calls made by name.
//
// An object on the other side is a `JavaObject` (an id and its class name). The game starts from
// `currentActivity()` and walks from there: `call(object, "getPackageManager")`,
// `call(list, "get", {3})`, `get(info, "packageName")`. Plain values (numbers, strings, bools)
// cross as JSON. Every operation answers a `BridgeResult`: a value, an object or the text of a
// failure. Nothing throws.
//
// On the desktop there is no activity: every operation fails with a message that says so.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

struct JavaObject {
    std::uint64_t id = 0;  // 0: none
    std::string className;
    explicit operator bool() const { return id != 0; }
};

struct BridgeResult {
    bool ok = false;
    nlohmann::json value;  // a plain result (null when the result is an object)
    JavaObject object;     // an object result
    std::string error;     // why it failed

    static BridgeResult failure(std::string why);
    static BridgeResult of(nlohmann::json value);
    static BridgeResult of(JavaObject object);
    explicit operator bool() const { return ok; }
};

class AndroidBridge {
  public:
    virtual ~AndroidBridge() = default;
    virtual BridgeResult currentActivity() = 0;
    // A static method of a class ("android.os.Build", "getRadioVersion").
    virtual BridgeResult callStatic(std::string_view className, std::string_view method,
                                    const nlohmann::json& args = nlohmann::json::array()) = 0;
    // A method of an object; `args` is a JSON array.
    virtual BridgeResult call(const JavaObject& target, std::string_view method,
                              const nlohmann::json& args = nlohmann::json::array()) = 0;
    // A field of an object.
    virtual BridgeResult get(const JavaObject& target, std::string_view field) = 0;
};

// The desktop's: no activity, every operation fails clearly.
class DesktopAndroidBridge : public AndroidBridge {
  public:
    BridgeResult currentActivity() override;
    BridgeResult callStatic(std::string_view className, std::string_view method,
                            const nlohmann::json& args = nlohmann::json::array()) override;
    BridgeResult call(const JavaObject& target, std::string_view method,
                      const nlohmann::json& args = nlohmann::json::array()) override;
    BridgeResult get(const JavaObject& target, std::string_view field) override;
};

}  // namespace engine
