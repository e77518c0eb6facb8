/*
 * Keeps a share on disk and then shows it to the person on a card, one card at a time. `share`
 * checks the request, writes the copies and then the record, and puts a `Shown` at the back of the
 * queue. `showNext` builds the card for the front of the queue, and `finish` takes that entry off,
 * posts its result and calls `showNext` again. The queue and the node handles live in a shared
 * `State`, to which the card's callbacks hold only weak pointers, so a callback that runs after
 * the sheet is gone does nothing.
 */
#include "engine/services/desktop/desktop_share_sheet.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/services/app_info.h"
#include "engine/services/desktop/stand_in_overlay.h"
#include "engine/services/detail/service_support.h"
#include "engine/services/screen_capture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
namespace support = service_support;
namespace palette = stand_in::palette;

namespace {

constexpr int kSortingOrder = 30100;  // above the ad stand-in, as a system sheet would be

// A pending or showing share's card.
struct Shown {
    // `record` is the bare file name of the JSON record; it is printed on the card and repeated in
    // the result event, which ties the two together.
    std::string subject, text, record;
    fs::path picture;  // the first PNG among the files (a copy in shares/), or empty
    ShareSheet::ResultCallback onResult;
};

// Built only from digits, dashes and an underscore so it can go into a file name: 09:30:12.345 on
// 1 May 2024 gives "2024-05-01_09-30-12-345". `tm_year` counts from 1900 and `tm_mon` from 0,
// hence the two additions.
std::string localStamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d-%03d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    return buf;
}

// The source's extension when it is a plain one (".png"), else ".bin".
std::string copyExtension(const fs::path& source) {
    std::string ext = source.extension().string();
    // The size includes the dot, so one to eight letters or digits may follow it: ".jpeg" is kept,
    // while "" and "." become ".bin".
    if (ext.size() < 2 || ext.size() > 9) return ".bin";
    for (std::size_t i = 1; i < ext.size(); ++i) {
        char c = ext[i];
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain) return ".bin";
    }
    return ext;
}

// Replaces `bytes` with the file's whole content. An empty file succeeds and leaves `bytes` empty;
// `error` is set only on failure.
bool readBytes(const fs::path& file, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = file.string() + ": cannot be read";
        return false;
    }
    return true;
}

// The 24 bytes are the 8 of the signature, 8 of the first chunk's length and type, and 4 each for
// width and height. `pngSize` reads up to byte 23 without a check of its own, so it may only be
// called after this returned true.
bool isPng(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 24 && std::equal(sig, sig + 8, b.begin());
}

// The width and height from a PNG's header, read before decoding anything.
glm::ivec2 pngSize(const std::vector<std::uint8_t>& b) {
    // PNG stores its numbers with the high byte first: 00 00 04 38 is 4 * 256 + 56 = 1080.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
               (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
    };
    std::uint32_t w = be32(16), h = be32(20);
    // Keeps the casts to int in range; the -1 falls under the "not positive" test in `thumbnail`,
    // so such a picture is refused there.
    if (w > 1u << 30 || h > 1u << 30) return {-1, -1};
    return {static_cast<int>(w), static_cast<int>(h)};
}

// Returns null for a file that cannot be read, is not a PNG, is too large or does not decode;
// `showNext` then writes "No picture" instead. The size comes from the header first, because a
// small file can declare dimensions that would take a huge buffer to decode.
std::shared_ptr<Sprite> thumbnail(const fs::path& file) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readBytes(file, bytes, error) || !isPng(bytes)) return nullptr;
    glm::ivec2 size = pngSize(bytes);
    if (size.x <= 0 || size.y <= 0 || size.x > DesktopShareSheet::kLargestPicture ||
        size.y > DesktopShareSheet::kLargestPicture) {
        log::warning("share: " + support::printable(file.string()) + " is " +
                     std::to_string(size.x) + "x" + std::to_string(size.y) +
                     " pixels; no thumbnail is made of a picture that large");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    if (!Resources::decodePng(file, sprite->pixelSize, sprite->rgba, error)) {
        log::warning("share: no thumbnail: " + support::printable(error));
        return nullptr;
    }
    sprite->name = "share thumbnail";
    sprite->file = file;
    sprite->size = glm::vec2(sprite->pixelSize);
    return sprite;
}

}  // namespace

struct DesktopShareSheet::State {
    std::deque<Shown> queue;  // front: the card showing (when `card` is alive)
    Handle<Node> root, card;
};

namespace {

using StatePtr = std::shared_ptr<DesktopShareSheet::State>;
using WeakState = std::weak_ptr<DesktopShareSheet::State>;

void showNext(const StatePtr& sp);

// The card at the front was closed with OK (or taken away, which reports NotShared).
void finish(const StatePtr& sp, bool ok) {
    auto& s = *sp;
    if (s.queue.empty()) return;
    Shown done = std::move(s.queue.front());
    s.queue.pop_front();
    if (Node* c = s.card.get())
        if (auto* oc = c->getComponent<stand_in::OverlayCard>()) oc->close();
    // `showNext` returns early while this handle is set, so without the reset the next share would
    // never get its card.
    s.card.reset();
    ShareResult result = ok ? ShareResult::Shared : ShareResult::NotShared;
    support::record(
        "share", {{"op", "result"}, {"result", shareResultName(result)}, {"record", done.record}});
    // Posted rather than called, so the callback normally runs in a later update. Without an
    // engine `post` runs it at once, but by then the entry and the card are already cleared, so a
    // callback that shares again finds a consistent queue.
    if (done.onResult)
        support::post([cb = std::move(done.onResult), result] { cb(result, std::string()); });
    showNext(sp);
}

// Does nothing when the queue is empty, a card is already up or no engine runs; in the last case
// the share simply stays queued. The entry also stays at the front while its card shows, and only
// `finish` removes it.
void showNext(const StatePtr& sp) {
    auto& s = *sp;
    if (s.queue.empty() || s.card || !Engine::current()) return;
    const Shown& front = s.queue.front();
    WeakState weak = sp;
    // One root serves every card: it is made for the first and reused as long as the handle is
    // alive.
    if (!s.root) s.root = stand_in::makeRoot("Share Sheet", kSortingOrder);
    Node* panel = nullptr;
    Node* card = stand_in::makeCard(s.root.get(), "Card", panel);
    s.card = card;

    std::string title = front.subject.empty() ? std::string("Shared") : front.subject;
    stand_in::label(panel, "Subject", stand_in::shortened(title, 80), {0, 342}, {1000, 90}, 52,
                    palette::ink, true);
    // The 480 x 360 frame around a 440 x 320 picture leaves a white border of 20 units on each
    // side.
    Image* frame = stand_in::image(panel, "Picture", "ui/white_rounded", {-290, 60}, {480, 360},
                                   Color::white());
    if (auto sprite = front.picture.empty() ? nullptr : thumbnail(front.picture)) {
        Image* pic = stand_in::image(frame->node(), "Thumbnail", "", {0, 0}, {440, 320});
        pic->sprite = std::move(sprite);
        pic->color = Color::white();
        pic->preserveAspect = true;
    } else {
        stand_in::label(frame->node(), "Thumbnail", "No picture", {0, 0}, {440, 320}, 32,
                        palette::ink);
    }
    // Measured from its centre the text box spans x = -20 to 540, and the picture frame -530 to
    // -50, so the two columns stay 30 units apart.
    stand_in::label(panel, "Text", stand_in::shortened(front.text, 600), {260, 60}, {560, 360}, 30,
                    palette::ink, false, TextAlign::UpperLeft);
    Text* where = stand_in::label(panel, "Record", "Kept as shares/" + front.record, {0, -155},
                                  {1080, 50}, 24, palette::ink);
    where->color.a = 0.7f;
    stand_in::button(panel, "OK", "ui/button_wide_green", "OK", stand_in::kCardButtonPos,
                     stand_in::kCardButtonSize, palette::leaf, [weak] {
                         if (auto sp = weak.lock()) finish(sp, true);
                     });
    auto* oc = card->getComponent<stand_in::OverlayCard>();
    oc->onGone = [weak] {
        if (auto sp = weak.lock()) finish(sp, false);
    };
    oc->onBack = [weak] {  // backing out of a share sheet shares nothing
        if (auto sp = weak.lock()) finish(sp, false);
    };
}

bool anyTarget(const std::string& target) {
    return target.empty() || target == "any";
}

}  // namespace

DesktopShareSheet::DesktopShareSheet(fs::path dataDir)
    : dataDir_(std::move(dataDir)), state_(std::make_shared<State>()) {}

// Destroying the root takes the card with it.
DesktopShareSheet::~DesktopShareSheet() {
    if (Node* r = state_->root.get()) r->destroy();
}

fs::path DesktopShareSheet::sharesDir() const {
    AppInfo where;
    where.dataDir = dataDir_;
    return where.persistentDataPath() / "shares";
}

// A card that is already marked for destruction still exists until it is removed, but no longer
// counts as showing.
Node* DesktopShareSheet::card() const {
    Node* c = state_->card.get();
    return c && !c->destroyPending() ? c : nullptr;
}

// The front entry belongs to the visible card: three queued shares give 2 with a card up and 3
// without one.
int DesktopShareSheet::waiting() const {
    int n = static_cast<int>(state_->queue.size());
    return card() ? n - 1 : n;
}

bool DesktopShareSheet::isTargetAvailable(const std::string& appId) {
    bool r = anyTarget(appId);
    support::record("share", {{"op", "isTargetAvailable"}, {"target", appId}, {"result", r}});
    return r;
}

// Works in stages that all look at `error`: check the request, write the files, then report. The
// first error sticks and skips what follows. A share enters the queue only once its record is on
// disk, so every card can name a real record.
void DesktopShareSheet::share(const ShareRequest& request, ResultCallback onResult) {
    nlohmann::json files = nlohmann::json::array();
    std::string error;
    // The loop goes on after a missing file so that the event lists all the requested files. The
    // `error_code` overload reports trouble as false instead of throwing.
    for (const auto& f : request.files) {
        files.push_back(f.string());
        std::error_code ec;
        if (error.empty() && !fs::is_regular_file(f, ec)) error = "file not found: " + f.string();
    }
    if (error.empty() && !anyTarget(request.target))
        error = "no app '" + request.target + "' to share to on the desktop";

    // The record and the copies, every name made here.
    std::string recordName;
    ordered_json copies = ordered_json::array();
    fs::path picture;
    if (error.empty()) {
        fs::path dir = sharesDir();
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::string stem = "share-" + localStamp();
        // The record's name decides whether a stem is free. If
        // "share-2024-05-01_09-30-12-345.json" exists, the next try ends in "-2", with the time
        // read afresh.
        for (int n = 2; fs::exists(dir / (stem + ".json"), ec); ++n)
            stem = "share-" + localStamp() + "-" + std::to_string(n);
        for (std::size_t i = 0; i < request.files.size() && error.empty(); ++i) {
            const fs::path& from = request.files[i];
            // Numbered from 1 in request order, so the first file of a share becomes
            // "<stem>-1.png".
            std::string name = stem + "-" + std::to_string(i + 1) + copyExtension(from);
            std::vector<std::uint8_t> bytes;
            if (readBytes(from, bytes, error) &&
                ScreenCapture::writeFile(dir / name, bytes, error)) {
                copies.push_back({{"source", from.string()}, {"copy", name}});
                // Points at the copy, since the source may have been rewritten by the time a
                // waiting card shows. The test looks at the content, not the extension.
                if (picture.empty() && isPng(bytes)) picture = dir / name;
            }
        }
        // The record is written after all copies succeeded, so a record never names a copy that
        // was not made. With the `replace` handler, invalid UTF-8 in the subject or text becomes a
        // replacement character; the default handler would throw.
        if (error.empty()) {
            ordered_json record = {{"time", localStamp()},
                                   {"subject", request.subject},
                                   {"text", request.text},
                                   {"target", request.target},
                                   {"files", copies}};
            std::string text =
                record.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
            recordName = stem + ".json";
            if (!ScreenCapture::writeFile(dir / recordName, {text.begin(), text.end()}, error))
                recordName.clear();
        }
        if (!error.empty()) {
            // Nothing half-kept: the copies go with a record that could not be written.
            for (const auto& c : copies) fs::remove(dir / c["copy"].get<std::string>(), ec);
            error = "cannot keep the share: " + error;
        }
    }

    nlohmann::json e = {{"op", "share"},
                        {"files", files},
                        {"subject", request.subject},
                        {"text", request.text},
                        {"target", request.target}};
    // A refused share gets no card. The caller still hears NotShared through `post`, and the event
    // carries the reason, which the callback does not receive.
    if (!error.empty()) {
        log::error("share not sent: " + support::printable(error));
        e["result"] = shareResultName(ShareResult::NotShared);
        e["error"] = error;
        support::record("share", std::move(e));
        if (onResult)
            support::post(
                [cb = std::move(onResult)] { cb(ShareResult::NotShared, std::string()); });
        return;
    }
    e["record"] = recordName;
    support::record("share", std::move(e));
    log::info("share kept as " + (sharesDir() / recordName).string());
    state_->queue.push_back(
        Shown{request.subject, request.text, recordName, picture, std::move(onResult)});
    // Returns at once if another card is up; `finish` then brings this share forward when its turn
    // comes.
    showNext(state_);
}

}  // namespace engine
