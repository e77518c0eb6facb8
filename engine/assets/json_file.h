// Reading JSON files with errors a person can act on: "file:line:column: what was expected".
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Deeper nesting of arrays and objects is refused: content is a few levels deep, and what reads
// a document walks it recursively.
constexpr int kMaxJsonDepth = 128;

// Parses `file`. On failure returns false and sets `error` to "FILE:LINE:COL: message"; every
// failure of the text (syntax, a number beyond the double range, nesting too deep) is one.
bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
// Same for text already in memory; `name` stands for the file in messages.
bool parseJsonText(const std::string& text, const std::string& name, nlohmann::json& out,
                   std::string& error);

}  // namespace engine
