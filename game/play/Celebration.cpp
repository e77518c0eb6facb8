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
constexpr float kFade = 0.25f;         // fades out, after a short twinkle
constexpr float kItemStagger = 0.05f;  // one item after another
constexpr int kMaxStaggered = 6;       // later items join the last wave

// Where the two sparkles of an item sit, in fractions of its half size, and how big each is.
struct Spot {
    glm::vec2 at;
    float scale;
    float delay;
};
constexpr Spot kSpots[] = {{{0.75f, 0.8f}, 1.f, 0}, {{-0.7f, -0.55f}, 0.7f, 0.12f}};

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
    engine::Node* sparkles = holder.addChild("Celebration");
    int index = 0;
    for (const CelebratedItem& item : items) {
        float delay = kItemStagger * float(std::min(index, kMaxStaggered));
        for (const Spot& spot : kSpots)
            sparkle(*sparkles, item.centre + glm::vec3(spot.at * item.half, 0), spot, delay);
        ++index;
    }
}

void celebrate(engine::Node& level, engine::Node& itemGroups) {
    std::vector<CelebratedItem> items;
    for (auto& group : itemGroups.children())
        for (auto& item : group->children())
            if (item->activeInHierarchy()) items.push_back({item->position(), item->size() * 0.5f});
    celebrate(level, items);
}

}  // namespace game
