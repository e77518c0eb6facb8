#include "engine/assets/json_file.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

// "LINE:COL" of the byte at `offset`.
std::string lineAndColumn(const std::string& text, std::size_t offset) {
    int line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Where the nesting of arrays and objects first goes deeper than `limit`, or npos. Bytes inside
// strings do not count; a malformed text is left to the parser to report.
std::size_t tooDeepAt(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// Builds the document like the library's own parser, but keeps the place and the message of
// any error (a number out of range included) instead of throwing.
class Sax {
  public:
    using Json = nlohmann::json;
    explicit Sax(Json& out) : dom_(out, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return dom_.number_float(v, s);
    }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(Json::string_t& k) { return dom_.key(k); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    bool parse_error(std::size_t byte, const std::string& token,
                     const nlohmann::detail::exception& e) {
        // A number out of range is named where it starts; a syntax error where reading stopped.
        constexpr int kNumberOverflow = 406;
        byte_ = e.id == kNumberOverflow && token.size() < byte ? byte - token.size() + 1 : byte;
        message_ = e.what();
        return false;
    }

    std::size_t byte_ = 0;
    std::string message_;

  private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
};

}  // namespace

bool parseJsonText(const std::string& text, const std::string& name, nlohmann::json& out,
                   std::string& error) {
    if (std::size_t at = tooDeepAt(text, kMaxJsonDepth); at != std::string::npos) {
        error = name + ":" + lineAndColumn(text, at) + ": arrays and objects nest deeper than " +
                std::to_string(kMaxJsonDepth) + " levels";
        out = nullptr;
        return false;
    }
    nlohmann::json doc;
    Sax sax(doc);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text, &sax);
    } catch (const std::exception& e) {  // not expected: the handler above does not throw
        sax.message_ = e.what();
    }
    if (ok) {
        out = std::move(doc);
        return true;
    }
    std::string what = sax.message_;
    // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: ".
    if (auto colon = what.find(": "); colon != std::string::npos)
        what = what.substr(colon + 2);
    else if (auto bracket = what.find("] "); bracket != std::string::npos)
        what = what.substr(bracket + 2);
    error = name + ":" + lineAndColumn(text, sax.byte_ > 0 ? sax.byte_ - 1 : 0) + ": " + what;
    out = nullptr;
    return false;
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
