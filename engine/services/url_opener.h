// Opening links in other apps: the store page, a social page, a mail link.
//
// Only links with the schemes http, https, mailto and market are opened; anything else (file:,
// javascript:, an app's private scheme) is refused and logged, and so is a link with control
// characters or spaces. `open` returns at once: true when the link was handed on, which says
// nothing about whether an app opened it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Whether a link may be opened; `why` (if given) says why not.
bool isOpenableUrl(std::string_view url, std::string* why = nullptr);

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual bool open(const std::string& url) = 0;
};

// The desktop's: hands the link to the system (SDL_OpenURL, no shell). Each call is recorded as
// kind "url" {"url", "opened"} and logged.
class DesktopUrlOpener : public UrlOpener {
  public:
    // Hands a checked link to the system; false and why when it cannot. Tests replace it.
    using Launcher = std::function<bool(const std::string& url, std::string& error)>;
    DesktopUrlOpener();
    explicit DesktopUrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {}
    bool open(const std::string& url) override;

  private:
    Launcher launcher_;
};

}  // namespace engine
