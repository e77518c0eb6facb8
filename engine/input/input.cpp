/*
 * Turns whatever arrived between two frames into one fixed snapshot. The queue functions only
 * append or add up, and `beginFrame` drains them in order: keys first, past the interceptors, then
 * pointer events, which update both the active list and the primary pointer's flags. The polls in
 * the header read that result, so `beginFrame` must run once per frame before game code looks; a
 * second call would wipe the presses and releases of the first.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

namespace {
struct KeyName {
    Key key;
    const char* name;
};
constexpr KeyName kKeys[] = {{Key::Escape, "escape"}, {Key::Back, "back"}, {Key::Enter, "enter"},
                             {Key::Space, "space"},   {Key::F11, "f11"},   {Key::Left, "left"},
                             {Key::Right, "right"},   {Key::Up, "up"},     {Key::Down, "down"}};
}  // namespace

// Ignores case, so "Enter" and "ENTER" both match. A name missing from the table gives
// `Key::Unknown`.
Key keyFromName(std::string_view name) {
    std::string lower(name);
    // The lambda takes an `unsigned char` because `tolower` is undefined for negative values,
    // which a plain `char` can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (auto& k : kKeys)
        if (lower == k.name) return k.key;
    return Key::Unknown;
}

const char* keyName(Key key) {
    for (auto& k : kKeys)
        if (k.key == key) return k.name;
    return "unknown";
}

void Input::queuePointer(PointerInput::Kind kind, int id, glm::vec2 position) {
    queue_.push_back({kind, id, position});
}

void Input::queueKey(Key key) {
    keyQueue_.push_back(key);
}

void Input::queueWheel(glm::vec2 notches) {
    wheelQueue_ += notches;
}

// An empty function uses up an id but is not stored, so removing that id later does nothing.
int Input::addKeyInterceptor(KeyInterceptor take) {
    int id = nextInterceptor_++;
    if (take) interceptors_.emplace_back(id, std::move(take));
    return id;
}

void Input::removeKeyInterceptor(int id) {
    std::erase_if(interceptors_, [id](const auto& i) { return i.first == id; });
}

bool Input::keyPressedThisFrame(Key key) const {
    return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

void Input::beginFrame() {
    frame_.clear();
    keysThisFrame_ = std::move(keyQueue_);
    keyQueue_.clear();
    wheel_ = wheelQueue_;
    wheelQueue_ = {0, 0};
    if (!interceptors_.empty()) {
        // A copy: an interceptor may remove itself (its card closes) while it answers.
        auto interceptors = interceptors_;
        // Membership is checked against the live list before each call: one interceptor may remove
        // another, and the copy would still call it. One added during this loop is not in the copy
        // and first answers next frame.
        std::erase_if(keysThisFrame_, [&](Key key) {
            for (auto it = interceptors.rbegin(); it != interceptors.rend(); ++it) {
                bool still = std::any_of(interceptors_.begin(), interceptors_.end(),
                                         [&](const auto& i) { return i.first == it->first; });
                if (still && it->second(key)) return true;
            }
            return false;
        });
    }
    pressed_ = released_ = false;

    for (const PointerInput& e : queue_) {
        auto it = std::find_if(activePointers_.begin(), activePointers_.end(),
                               [&](const Active& a) { return a.id == e.id; });
        switch (e.kind) {
            case PointerInput::Kind::Down:
                if (it != activePointers_.end()) break;  // already down: ignore the repeat
                if (!multiTouch_ && !activePointers_.empty()) break;
                activePointers_.push_back({e.id, e.position});
                // The first pointer down while there is no primary takes the role. A Down and Up
                // queued in the same frame leave `pressed_` and `released_` both true and `held_`
                // false.
                if (primaryId_ < 0) primaryId_ = e.id;
                if (e.id == primaryId_) {
                    pressed_ = true;
                    held_ = true;
                    position_ = e.position;
                }
                frame_.push_back(e);
                break;
            case PointerInput::Kind::Move:
                if (it != activePointers_.end())
                    it->position = e.position;
                else if (!activePointers_.empty() && !multiTouch_)
                    break;  // a second finger
                // With no primary, a hovering mouse still moves the polled position; other fingers
                // do not while a primary is held.
                if (e.id == primaryId_ || primaryId_ < 0) position_ = e.position;
                frame_.push_back(e);  // hover moves count too (enter / exit)
                break;
            case PointerInput::Kind::Up:
            case PointerInput::Kind::Cancel:
                if (it == activePointers_.end()) break;  // never went down (filtered)
                it->position = e.position;
                activePointers_.erase(it);
                if (e.id == primaryId_) {
                    released_ = true;
                    held_ = false;
                    position_ = e.position;
                    // No finger still down is promoted; the next Down becomes primary.
                    primaryId_ = -1;
                }
                frame_.push_back(e);
                break;
        }
    }
    queue_.clear();
}

}  // namespace engine
