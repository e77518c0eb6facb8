/*
 * Adds the service behaviours and three static fields to the registry under string names. The name
 * need not match the class: `CrossPromoTile` is registered as "AdsManager", so look there when
 * tracing that name.
 */
#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/services/AdManager.h"
#include "game/services/CrossPromoTile.h"
#include "game/services/Sharing.h"
#include "game/services/Toast.h"
#include "game/services/appAds.h"

namespace game {

void registerServicesTypes() {
    engine::TypeRegistry& r = engine::registry();
    r.add<Toast>("Toast");
    r.add<appAds>("appAds");
    r.add<AdManager>("AdManager");
    r.add<CrossPromoTile>("AdsManager");
    r.add<Sharing>("Sharing");
    registerStatic("Toast.instance", &Toast::instance, {});
    registerStatic("appAds.isAdsObjectLoaded", &appAds::isAdsObjectLoaded, false);
    registerStatic("Sharing.sharing", &Sharing::sharing, {});
}

}  // namespace game
