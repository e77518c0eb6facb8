/*
 * Shows one promoted app at a time as an icon and moves on to the next after each selection.
 * Enabling the tile fills GlobalValues::appUrls from the fixed id list and shows the stored place;
 * selection() then opens that entry, advances and stores the index, and shows the following icon.
 * The one index `ad` picks both the link and the picture, so ids and icons must stay in the same
 * order.
 */
#include "game/services/CrossPromoTile.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/services/services.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"
#include "game/services/StoreLinks.h"
#include "game/state/GlobalValues.h"
#include "game/state/ResourcePaths.h"
#include "game/state/SoundsManager.h"

namespace game {

const std::array<std::string_view, CrossPromoTile::TotalLinks>& CrossPromoTile::storeIds() {
    static const std::array<std::string_view, TotalLinks> ids = {
        "com.neatlygames.stackit",   "com.neatlygames.colorflow",   "com.neatlygames.gardenmatch",
        "com.neatlygames.bubblepop", "com.neatlygames.knitknot",    "com.neatlygames.paperplanes",
        "com.neatlygames.sudokusun", "com.neatlygames.fishfriends", "com.neatlygames.cupcakeshop",
        "com.neatlygames.rocketrun", "com.neatlygames.puzzlepaws",  "com.neatlygames.leafyword",
        "com.neatlygames.lanterns",  "com.neatlygames.tinytrains",  "com.neatlygames.snowglobe"};
    return ids;
}

// Appends without clearing; onEnable() empties the shared list first, so that entries do not pile
// up.
void CrossPromoTile::adsInitlization() {
    for (std::string_view id : storeIds()) GlobalValues::appUrls.emplace_back(id);
}

// Looks for the path as written under Resources, then in lower case under sprites; null when
// neither is there. The cast to unsigned char is needed because std::tolower is undefined for most
// negative values.
std::shared_ptr<engine::Sprite> CrossPromoTile::loadIcon(const std::string& path) {
    engine::Resources& res = engine::app().resources();
    if (res.locate("Resources/" + path + ".png")) return res.load(path).sprite;
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (res.locate("sprites/" + lower + ".png")) return res.sprite(lower);
    engine::log::error("cross-promotion icon not found: " + path);
    return nullptr;
}

void CrossPromoTile::showIcon() {
    engine::Image* icon = Ad_Icon.get();
    if (!icon) {
        engine::log::warning("AdsManager on '" + node()->path() + "' has no Ad_Icon");
        return;
    }
    icon->sprite = loadIcon(adIconPath(ad));
    // Without its picture the tile stays plain rather than showing a blank square.
    icon->color.a = icon->sprite ? 1.f : 0.f;
}

void CrossPromoTile::onEnable() {
    // The setup runs once per tile: enabling it again keeps the current icon and list.
    if (started_) return;
    started_ = true;
    GlobalValues::appUrls.clear();
    ad = Prefs::Ads(TotalLinks);
    adsInitlization();
    showIcon();
}

void CrossPromoTile::selection() {
    if (auto* s = SoundsManager::controller.get()) s->click();
    if (engine::Image* icon = Ad_Icon.get())
        engine::app().tweens().punchScale(*icon->node(), glm::vec3(0.2f), 0.5f);
    const auto& urls = GlobalValues::appUrls;
    const int count = std::min<int>(TotalLinks, static_cast<int>(urls.size()));
    // Also protects the clamp below, whose upper bound would be -1, under its lower bound of 0.
    if (count <= 0) {
        engine::log::warning("AdsManager: no apps to show");
        return;
    }
    ad = std::clamp(ad, 0, count - 1);
    engine::app().services().urls().open(std::string(store_links::kStoreAppPrefix) + urls[ad]);
    // Moves on only after the link has been opened with the old index; the last index wraps to 0.
    ad = (ad + 1) % TotalLinks;
    Prefs::setAds(ad);
    showIcon();
}

void CrossPromoTile::describe(engine::TypeBuilder<CrossPromoTile>& t) {
    t.field("ad", &CrossPromoTile::ad)
        .field("Ad_Icon", &CrossPromoTile::Ad_Icon)
        .method("adsInitlization", &CrossPromoTile::adsInitlization)
        .method("selection", &CrossPromoTile::selection);
}

}  // namespace game
