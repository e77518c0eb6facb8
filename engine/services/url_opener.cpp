/*
 * Decides which links may leave the program and hands them on. Both openers first pass a link
 * through the same check, which looks at its characters, its scheme and what follows, and stops at
 * the first rule broken. A refused link is logged and recorded with the reason and goes no
 * further; an accepted one goes to the launcher or, with the fake, is only recorded.
 */
#include "engine/services/url_opener.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/log.h"
#include "engine/services/detail/service_support.h"
#include "engine/services/fake_services.h"

namespace engine {

namespace {
// "fb" is the social app's own page link, opened only when that app is installed.
constexpr std::array<std::string_view, 5> kSchemes = {"http", "https", "mailto", "market", "fb"};

// Gives false every time, so a failed check can set its reason and return in one statement; `why`
// may be null.
bool refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// The checked form shared by the desktop opener and the fake: false (logged, recorded) when
// refused.
bool admit(const std::string& url) {
    std::string why;
    if (isOpenableUrl(url, &why)) return true;
    log::warning("link not opened: '" + service_support::printable(url) + "': " + why);
    service_support::record("url", {{"url", url}, {"opened", false}, {"refused", why}});
    return false;
}
}  // namespace

bool isOpenableUrl(std::string_view url, std::string* why) {
    if (url.empty()) return refuse(why, "the link is empty");
    // Bytes from 0x80 up pass, so UTF-8 text in a link is not refused here.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            return refuse(why, "the link holds spaces or control characters");
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return refuse(why, "the link has no scheme (expected http, https, mailto, market or fb)");
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        // A scheme must start with a letter: "h2:" gets past this test, "2h:" does not.
        bool ok =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return refuse(why,
                          "the link has no scheme (expected http, https, mailto, market or fb)");
        scheme += static_cast<char>(std::tolower(c));
    }
    if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end())
        return refuse(
            why, "scheme '" + scheme + "' is not opened (only http, https, mailto, market, fb)");
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        // The size is tested first so that rest[2] exists: a rest of "//" is refused for its size,
        // "///a" for the slash where the host should start.
        if (rest.size() <= 2 || rest.substr(0, 2) != "//" || rest[2] == '/')
            return refuse(why, "the link has no host");
    } else if (rest.empty()) {
        return refuse(why, "the link is empty after its scheme");
    }
    return true;
}

DesktopUrlOpener::DesktopUrlOpener()
    : launcher_([](const std::string& url, std::string& error) {
          // SDL hands the link to the desktop's opener as one argument, without a shell.
          if (SDL_OpenURL(url.c_str()) == 0) return true;
          error = SDL_GetError();
          return false;
      }) {}

bool DesktopUrlOpener::open(const std::string& url) {
    if (!admit(url)) return false;
    std::string error;
    // An empty launcher counts as a failure and leaves the error text empty.
    bool ok = launcher_ && launcher_(url, error);
    if (ok)
        log::info("link opened: " + url);
    else
        log::error("link could not be opened: " + url + ": " + error);
    nlohmann::json entry = {{"url", url}, {"opened", ok}};
    if (!ok) entry["error"] = error;
    service_support::record("url", std::move(entry));
    return ok;
}

bool FakeUrlOpener::open(const std::string& url) {
    if (!admit(url)) return false;
    service_support::record("url", {{"url", url}, {"opened", true}});
    return true;
}

}  // namespace engine
