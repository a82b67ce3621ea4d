/*
 * Gives shop code access to pages and the upgrade panel, whether or not they have registered
 * themselves yet.
 */
#include "menus/shop/shop_links.h"

#include "menus/shop/new_ship_view_ui.h"
#include "menus/shop/ship_view_ui.h"
#include "menus/shop/upgrade_view_ui.h"
#include "platform/scene.h"

namespace {
// The search includes inactive objects, which have not run Awake, and stores its hit in the handle
// so that later calls skip the scene walk.
template <class T>
T* Find(pf::Handle<T>& h) {
    if (T* t = h.get()) return t;
    pf::Scene* s = pf::SceneManager::GetActiveScene();
    if (!s) return nullptr;
    for (pf::GameObject* root : s->GetRootGameObjects())
        if (T* t = root->GetComponentInChildren<T>(true)) {
            h = t;
            return t;
        }
    return nullptr;
}
}  // namespace

ShipViewUI* ShopLinks::Ship() { return Find(shipViewUI); }
NewShipViewUI* ShopLinks::NewShip() { return Find(newshipViewUI); }
UpgradeViewUI* ShopLinks::Upgrade() { return Find(upgradeViewUI); }
