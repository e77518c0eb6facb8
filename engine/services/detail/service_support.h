// Internals shared by the service implementations (not for game code).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine::service_support {

// Into the current engine's recorder; nothing without an engine. Main loop only.
void record(const char* kind, nlohmann::json data);
// Runs `fn` in the next frame update of the current engine (at once when there is none).
void post(std::function<void()> fn);
// The text with control characters shown as \xHH, so outside text cannot forge log lines.
std::string printable(std::string_view text);

}  // namespace engine::service_support
