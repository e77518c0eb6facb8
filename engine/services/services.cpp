/*
 * Ties the services to the running engine and assembles the set of fakes. Records and deferred
 * callbacks go through the current engine, with a fallback when there is none. The fakes share one
 * answers object, and `fakeControls` keeps plain pointers to services that `Services` itself owns.
 */
#include "engine/services/services.h"

#include <cstdio>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/engine_config.h"
#include "engine/core/recorder.h"
#include "engine/services/detail/service_support.h"
#include "engine/services/fake_services.h"

namespace engine {

namespace service_support {

// With no engine running the record is dropped.
void record(const char* kind, nlohmann::json data) {
    if (Engine* e = Engine::current()) e->recorder().record(kind, std::move(data));
}

// With no engine `fn` runs inside this call, so a caller must be ready for its callback before
// `post` returns.
void post(std::function<void()> fn) {
    if (Engine* e = Engine::current())
        e->post(std::move(fn));
    else
        fn();
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes from 0x80 up, as in UTF-8 text, do not compare below 0x20 and pass
    // unchanged. A newline becomes the four characters \x0A.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace service_support

const char* appStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

const char* progressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enumerators.
    return "start";
}

const char* shareResultName(ShareResult result) {
    switch (result) {
        case ShareResult::Unknown:
            return "Unknown";
        case ShareResult::Shared:
            return "Shared";
        case ShareResult::NotShared:
            return "NotShared";
    }
    return "Unknown";
}

std::filesystem::path AppInfo::persistentDataPath() const {
    // An explicit `dataDir` wins, then the engine's configured folder, then a folder relative to
    // the working directory.
    std::filesystem::path dir = dataDir;
    if (dir.empty()) {
        Engine* e = Engine::current();
        dir = e ? e->config().dataDir : std::filesystem::path("neatly-data");
    }
    // Takes the error instead of an exception; the path is returned even if the folder could not
    // be made.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

Services::Services() : fakeControls(std::make_unique<FakeControls>()) {}
// Defined here because `FakeControls` is incomplete in services.h, and unique_ptr needs the full
// type to delete it.
Services::~Services() = default;

void Services::reportAppState(AppState state) {
    if (adService) adService->notifyAppState(state);
}

namespace {
std::unique_ptr<Services> withFakes(const std::shared_ptr<FakeAnswers>& answers) {
    auto s = std::make_unique<Services>();
    auto ads = std::make_unique<FakeAdService>(answers);
    auto analytics = std::make_unique<FakeAnalyticsService>();
    auto share = std::make_unique<FakeShareSheet>(answers);
    s->fakeControls->answers = answers;
    // Taken before the moves below empty the local pointers. Moving a unique_ptr leaves the object
    // where it is, so these stay valid until the service is replaced or destroyed.
    s->fakeControls->ads = ads.get();
    s->fakeControls->analytics = analytics.get();
    s->fakeControls->share = share.get();
    s->adService = std::move(ads);
    s->analyticsService = std::move(analytics);
    s->shareSheet = std::move(share);
    return s;
}
}  // namespace

std::unique_ptr<Services> Services::makeFakes() {
    auto answers = std::make_shared<FakeAnswers>();
    auto s = withFakes(answers);
    auto urls = std::make_unique<FakeUrlOpener>();
    auto android = std::make_unique<FakeAndroidBridge>(answers);
    s->fakeControls->urls = urls.get();
    s->fakeControls->android = android.get();
    s->urlOpener = std::move(urls);
    s->androidBridge = std::move(android);
    return s;
}

}  // namespace engine
