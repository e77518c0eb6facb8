#include "game/play/Celebration.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"

namespace game {

namespace {

constexpr const char* kSparkleSprite = "ui/sparkle";
constexpr float kSparkleSize = 96;
constexpr float kPop = 0.3f;           // grows in
constexpr float kTwinkle = 0.1f;       // held at full size
constexpr float kFade = 0.22f;         // fades out, after a short twinkle
constexpr float kItemStagger = 0.05f;  // one item after another
constexpr int kMaxStaggered = 5;       // later items join the last wave
constexpr float kSameSpot = 12;        // closer than this, two things sparkle as one
constexpr const char* kHolderName = "Celebration";

// Where the two sparkles of an item sit, in fractions of its half size, and how big each is.
struct Spot {
    glm::vec2 at;
    float scale;
    float delay;
};
constexpr Spot kSpots[] = {{{0.75f, 0.8f}, 1.f, 0}, {{-0.7f, -0.55f}, 0.7f, 0.12f}};
// The last sparkle is gone before the completion panel comes.
static_assert(kItemStagger * kMaxStaggered + kSpots[1].delay + kPop + kTwinkle + kFade <=
              kCelebrationSeconds);

void sparkle(engine::Node& holder, glm::vec3 world, const Spot& spot, float delay) {
    engine::Node* s = holder.addChild("Sparkle");
    s->setSize(glm::vec2(kSparkleSize));
    s->setPosition(world);
    s->setLocalScale(glm::vec3(0));
    auto* image = s->addComponent<engine::Image>();
    image->sprite = engine::app().resources().sprite(kSparkleSprite);
    image->raycastTarget = false;

    auto& tweens = engine::app().tweens();
    float start = delay + spot.delay;
    tweens.scaleTo(*s, glm::vec3(spot.scale), kPop).setDelay(start).setEase(engine::Ease::Spring);
    tweens.rotateBy(*s, -90, kPop + kFade + kTwinkle).setDelay(start);
    engine::Handle<engine::Node> self(s);
    tweens.alphaTo(*s, 0, kFade).setDelay(start + kPop + kTwinkle).setOnComplete([self] {
        if (engine::Node* n = self.get()) n->destroy();
    });
}

}  // namespace

void celebrate(engine::Node& holder, const std::vector<CelebratedItem>& items) {
    engine::Node* sparkles = holder.addChild(kHolderName);
    int index = 0;
    for (const CelebratedItem& item : items) {
        float delay = kItemStagger * float(std::min(index, kMaxStaggered));
        for (const Spot& spot : kSpots)
            sparkle(*sparkles, item.centre + glm::vec3(spot.at * item.half, 0), spot, delay);
        ++index;
    }
}

namespace {

// A picture the player sees: an active image with something to show, of some size.
bool shows(const engine::Node& n) {
    if (!n.activeInHierarchy()) return false;
    auto* image = n.getComponent<engine::Image>();
    glm::vec2 size = n.size();
    return image && image->isActiveAndEnabled() && image->sprite && image->color.a > 0.05f &&
           size.x > 1 && size.y > 1;
}

// One sparkle set per place on screen: an item resting on its own place is one thing.
void add(std::vector<CelebratedItem>& items, const engine::Node& n) {
    glm::vec3 centre = n.position();
    for (const CelebratedItem& known : items)
        if (glm::distance(glm::vec2(known.centre), glm::vec2(centre)) < kSameSpot) return;
    items.push_back({centre, n.size() * 0.5f});
}

// The pieces of `holder`'s groups: each group's pictured children, or the group itself where it
// is a picture with none (a side zone, a tray).
void collect(const engine::Node& holder, std::vector<CelebratedItem>& items) {
    for (auto& group : holder.children()) {
        if (!group->activeInHierarchy()) continue;
        bool any = false;
        for (auto& item : group->children())
            if (shows(*item)) {
                add(items, *item);
                any = true;
            }
        if (!any && shows(*group)) add(items, *group);
    }
}

}  // namespace

void celebrate(engine::Node& level, engine::Node& itemGroups) {
    // The level's items first, then whatever else the finished arrangement shows: the places,
    // bins and jars its kind put them in (each kind keeps them in its own part of the level).
    std::vector<CelebratedItem> items;
    collect(itemGroups, items);
    for (auto& part : level.children())
        if (part.get() != &itemGroups && part->name() != kHolderName) collect(*part, items);
    celebrate(level, items);
}

}  // namespace game
