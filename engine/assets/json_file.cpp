#include "engine/assets/json_file.h"

#include <fstream>
#include <sstream>

namespace engine {

bool parseJsonText(const std::string& text, const std::string& name, nlohmann::json& out,
                   std::string& error) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        std::size_t byte = e.byte > 0 ? e.byte - 1 : 0;
        int line = 1, col = 1;
        for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: ".
        auto colon = what.find(": ");
        if (colon != std::string::npos) what = what.substr(colon + 2);
        error = name + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
        return false;
    }
}

bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseJsonText(ss.str(), file.string(), out, error);
}

}  // namespace engine
