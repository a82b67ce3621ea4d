/*
 * Sets up the base scene, shows the equipped weapon on its platform and loads the next level.
 * Awake collects the base roots, the weapon's display pose and the screens; Start relies on them
 * to set the tab bar, create the weapon and then place the camera. The AB version decides both
 * which weapon page is kept and which table the weapon's row comes from.
 */
#include "menus/base/build_manager.h"

#include "battle/camera/camera_control.h"
#include "battle/hud/tip_popup.h"
#include "battle/weapon/weapon_control.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "menus/base/build_view_ui.h"
#include "menus/base/chest_view_ui.h"
#include "menus/base/label_ui_ctr.h"
#include "menus/base/reward_unlock_ctr.h"
#include "menus/base/unlock_view_ui.h"
#include "menus/level_loop/level_loop.h"
#include "menus/level_loop/start_view_ui.h"
#include "menus/shop/new_ship_view_ui.h"
#include "menus/shop/ship_view_ui.h"
#include "menus/shop/upgrade_view_ui.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/text.h"

using pf::GameObject;
using pf::Transform;

PF_COMPONENT(BuildManager) {
    r.Field("buildList", &BuildManager::buildList);
    r.Field("unlockViewUI", &BuildManager::unlockViewUI);
    r.Field("startViewUI", &BuildManager::startViewUI);
    r.Field("buildViewUI", &BuildManager::buildViewUI);
    r.Field("chestViewUI", &BuildManager::chestViewUI);
    r.Field("labelUICtr", &BuildManager::labelUICtr);
    r.Field("rewardUnlockCtr", &BuildManager::rewardUnlockCtr);
    r.Field("shipViewUI", &BuildManager::shipViewUI);
    r.Field("newshipViewUI", &BuildManager::newshipViewUI);
    r.Field("upgradeViewUI", &BuildManager::upgradeViewUI);
}

namespace {

// A field that is already set wins. Otherwise the child is looked up by name, and the field stays
// empty if the child or its component is missing.
template <class T>
void FindOn(const Transform* parent, const char* child, pf::Handle<T>& field) {
    if (field) return;
    if (Transform* t = parent->Find(child))
        if (T* c = t->gameObject()->GetComponent<T>()) field = c;
}

// Matches the row's Index, not its place in the list. The result points into rows, so it holds
// only while that vector is unchanged; an unknown index gives null.
const WeaponData* RowOf(const std::vector<WeaponData>& rows, int index) {
    for (const WeaponData& w : rows)
        if (w.Index == index) return &w;
    return nullptr;
}

}  // namespace

bool BuildManager::VariantAB() {
    const std::string& v = Constant::Instance().ABVersion;
    return v == "BaseA" || v == "BaseB";
}

void BuildManager::Awake() {
    Intance = this;
    // The callback is static and can outlive this object, so it captures a handle and checks it
    // rather than holding a raw this; OnDestroy clears it.
    SceneLinks::baseScene = this;
    // The camera's glide back from the base view (opened after an unlock) ends on the weapon display.
    CameraControl::UnlockArrived = [self = pf::Handle<BuildManager>(this)] {
        BuildManager* m = self.get();
        if (!m) return;
        if (LabelUICtr* bar = m->labelUICtr.get()) {
            bar->setActive(true);
            bar->ClickCombat();
        }
    };
    GatherRoots();
    FindScreens();
}

void BuildManager::OnDestroy() { CameraControl::UnlockArrived = nullptr; }

// Takes as a base any root whose name contains "Base", in root order. "WeaponPosition" serves only
// as a marker: its pose is copied for CreateWeapon and the object is then hidden.
void BuildManager::GatherRoots() {
    std::vector<pf::Handle<Transform>> found;
    if (pf::Scene* s = pf::SceneManager::GetActiveScene()) {
        for (GameObject* root : s->GetRootGameObjects()) {
            if (root->name.find("Base") != std::string::npos) found.emplace_back(root->transform());
            if (root->name == "WeaponPosition") {
                InitPosition = root->transform()->position();
                InitRotation = root->transform()->eulerAngles();
                root->SetActive(false);
            }
        }
    }
    // A preset list is kept only if its length matches the roots found: 3 slots against 4 roots
    // are replaced by all 4. With equal lengths, empty slots alone are filled, by position, so an
    // empty slot 1 takes found[1].
    if (buildList.empty() || buildList.size() != found.size()) {
        buildList = std::move(found);
        return;
    }
    for (size_t i = 0; i < buildList.size(); ++i)
        if (!buildList[i]) buildList[i] = found[i];
}

void BuildManager::FindScreens() {
    const Transform* me = transform();
    FindOn(me, "Unlock", unlockViewUI);
    FindOn(me, "Start", startViewUI);
    FindOn(me, "Build", buildViewUI);
    FindOn(me, "Chest", chestViewUI);
    FindOn(me, "LabelUI", labelUICtr);
    FindOn(me, "UnlockPro", rewardUnlockCtr);
    FindOn(me, "Upgrade", upgradeViewUI);
    FindOn(me, "NewShip", newshipViewUI);
    FindOn(me, "Ship", shipViewUI);
    // The A and B variants show the armoury; their weapon list goes.
    if (VariantAB() && shipViewUI) {
        if (Transform* ship = me->Find("Ship")) pf::Destroy(ship->gameObject());
        // Cleared here so that the field reads empty from now on, without depending on when the
        // destruction takes effect.
        shipViewUI.reset();
    }
}

GameObject* BuildManager::WeaponPageObject() const {
    if (VariantAB()) return newshipViewUI ? newshipViewUI->gameObject() : nullptr;
    return shipViewUI ? shipViewUI->gameObject() : nullptr;
}

void BuildManager::Start() {
    // Any mode other than CamPos::Start opens the scene on the building view, with the tab bar
    // hidden.
    const CamPos mode = Constant::CamPositionRotation;
    if (LabelUICtr* bar = labelUICtr.get()) {
        const bool building = mode != CamPos::Start;
        bar->setActive(!building);
        bar->InitUIShow(building);
    } else {
        pf::LogError("BuildManager: the base scene has no tab bar (\"LabelUI\")");
    }
    // Comes before SetInitPosition because it hands the camera the platform, start position and
    // weapon of this scene.
    CreateWeapon();
    if (CameraControl* cam = CameraControl::intance.get()) cam->SetInitPosition(mode);
}

// Can be called again after the equipped weapon changes: the old pair is destroyed and both
// handles are emptied first, so an early return leaves no stale reference.
void BuildManager::CreateWeapon() {
    if (GameObject* p = _Platform.get()) pf::Destroy(p);
    if (GameObject* w = _weapon.get()) pf::Destroy(w);
    _Platform.reset();
    _weapon.reset();

    const Constant& c = Constant::Instance();
    const WeaponData* row = RowOf(VariantAB() ? ConstantConfig::Instance().weaponDatasA : c.weaponData, c.CurUseWeapon);
    if (!row) {
        pf::LogWarning("BuildManager: no weapon row for the equipped id " + pf::NumText(c.CurUseWeapon));
        return;
    }
    CameraControl* cam = CameraControl::intance.get();

    if (const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/" + row->PlatformResPath)) {
        GameObject* platform = pf::Instantiate(t);
        _Platform = platform;
        // A squared length under 1e-10, that is within 0.00001 units of the origin, counts as no
        // marker, and the platform keeps its template's pose.
        if (InitPosition.sqrMagnitude() >= 1e-10f)
            platform->transform()->SetPositionAndRotation(InitPosition, pf::Quaternion::Euler(InitRotation));
        if (cam) {
            cam->WeaponPosition = platform->transform();
            cam->StartPosition = platform->transform()->Find("StartCameraPos");
        }
    }
    const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/" + row->ResPath);
    if (!t) return;
    GameObject* weapon = pf::Instantiate(t);
    _weapon = weapon;
    if (WeaponControl* wc = weapon->GetComponent<WeaponControl>()) {
        // The display needs the weapon alone, so these two objects are switched off when present.
        if (GameObject* role = wc->Role.get()) role->SetActive(false);
        if (GameObject* solver = wc->SolverObj.get()) solver->SetActive(false);
    }
    Transform* wt = weapon->transform();
    wt->SetLocalScale(pf::Vector3::one() * 2.5f);
    if (GameObject* platform = _Platform.get()) {
        const Transform* pt = platform->transform();
        // The weapon takes the platform's pose, except that these two are turned back 40 degrees:
        // a platform yaw of 90 gives them 50. Without a platform the weapon keeps its template's
        // pose.
        pf::Vector3 e = pt->eulerAngles();
        if (row->Name == "Cannon" || row->Name == "Howizter") e.y -= 40.0f;
        wt->SetPositionAndRotation(pt->position(), pf::Quaternion::Euler(e));
    }
    if (cam) cam->Weapon = weapon;
}

// Levels up to and including MaxLevel load by number, so a saved 7 loads "Lv7". Past that, the
// level comes from the loop lists.
void BuildManager::StartGame() {
    Constant& c = Constant::Instance();
    const int level = pf::PlayerPrefs::GetInt("Level", 1);
    if (level <= c.MaxLevel) {
        pf::SceneManager::LoadScene("Lv" + pf::NumText(level));
        return;
    }
    LevelLoopLists lists = LevelLoopLists::For(c);
    // An empty list of unplayed levels is refilled before one is taken. If there is still nothing
    // to take, the error is logged and the base scene stays open.
    if (lists.notPlayed->empty()) lists.Refill();
    FetchLevelData next;
    if (!lists.TakeFirst(next)) {
        pf::LogError("BuildManager: no looped level to play");
        return;
    }
    pf::SceneManager::LoadScene("Lv" + pf::NumText(next.lvl));
}

// A request made while a tip is showing is dropped: neither the text nor the two-second timer
// changes. The delayed hide goes through handles, since the manager or the tip may be gone by
// then.
void BuildManager::ShowTip(const std::string& text) {
    GameObject* tip = tipObj.get();
    if (tip && tip->activeSelf()) return;
    if (!ShowTipPopup(tipObj, transform(), text)) return;
    StartDelay(2.0f, [self = pf::Handle<BuildManager>(this)] {
        if (BuildManager* m = self.get())
            if (GameObject* g = m->tipObj.get()) g->SetActive(false);
    });
}
