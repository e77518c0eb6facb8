// The cross-promotion tile: one other app of the maker at a time, in a circle across launches.
//
// The tile shows the icon of the app at index `ad` of `GlobalValues::appUrls` (its picture is
// the resource "Ads/" + index). A tap punches the icon, opens that app's store page, moves on
// to the next app (wrapping after the last) and stores the new index under "Ads", so the next
// launch shows the app after the last one opened. A stored index out of range is brought back
// in on read; a missing icon leaves the tile plain and logs the path.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

class CrossPromoTile : public engine::Behaviour {
  public:
    static constexpr std::int32_t TotalLinks = 15;
    std::int32_t ad = 0;
    engine::Handle<engine::Image> Ad_Icon;

    // The maker's other apps, in the tile's order; icon i is "Ads/" + i.
    static const std::array<std::string_view, TotalLinks>& storeIds();

    void adsInitlization();
    void selection();

    // The picture at a cross-promotion resource path ("Ads/3"): a picture under Resources/,
    // else the art pipeline's sprite of the same name in lower case ("ads/3"); null (the path
    // logged) when neither exists.
    static std::shared_ptr<engine::Sprite> loadIcon(const std::string& path);

    void onEnable() override;
    bool wantsUpdate() const override { return false; }
    static void describe(engine::TypeBuilder<CrossPromoTile>& t);

  private:
    void showIcon();
    bool started_ = false;
};

}  // namespace game
