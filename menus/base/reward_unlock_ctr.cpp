/*
 * Rebuilds the base reward widget from the build record in Constant: the caption, the reward's
 * picture and a progress bar for each child of the base's root. BuildUnlock does the whole
 * rebuild, from Start or through the static Refresh, while RenewPro only rewrites the current
 * house's bar and so depends on the bars BuildUnlock left, in child order. Refresh does nothing
 * until Awake has set Instance.
 */
#include "menus/base/reward_unlock_ctr.h"

#include <algorithm>
#include <cmath>

#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "menus/base/build_manager.h"
#include "menus/base/unlock_view_ui.h"
#include "platform/numtext.h"
#include "platform/registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

using pf::Transform;

PF_COMPONENT(RewardUnlockCtr) {
    r.Field("BaseName", &RewardUnlockCtr::BaseName);
    r.Field("ImgCannon", &RewardUnlockCtr::ImgCannon);
    r.Field("ProList", &RewardUnlockCtr::ProList);
    r.Field("BasePro", &RewardUnlockCtr::BasePro);
}

namespace {
void SetFill(Transform* bar, float v) {
    if (!bar || bar->childCount() < 2) return;
    if (pf::Image* img = bar->GetChild(1)->gameObject()->GetComponent<pf::Image>()) img->SetFillAmount(v);
}
// n must be above 0, which callers ensure by testing for an empty table first. An index of -1
// becomes 0.
size_t Clamped(int i, size_t n) { return static_cast<size_t>(std::clamp(i, 0, static_cast<int>(n) - 1)); }
void SetSize(Transform* t, float w, float h) {
    if (pf::RectTransform* rt = t ? pf::RectTransform::Find(t->gameObject()) : nullptr) rt->SetSizeDelta({w, h});
}
}  // namespace

void RewardUnlockCtr::Awake() { Instance = this; }

void RewardUnlockCtr::SetShowOrHide(bool isShow) { gameObject()->SetActive(isShow); }

void RewardUnlockCtr::Refresh() {
    if (RewardUnlockCtr* w = Instance.get()) w->BuildUnlock();
}

void RewardUnlockCtr::BuildUnlock() {
    Constant& c = Constant::Instance();
    const BuildData& bd = c.buildData;
    const BuildConfigData* row = UnlockViewUI::RewardRow(bd.buildIndex);
    if (!row) return;
    if (pf::Text* t = BaseName.get()) t->text = "Base " + pf::NumText(bd.buildIndex + 1);
    // While chests are open the picture is left as it was.
    if (!c.IsOpenChest) {
        const int type = static_cast<int>(row->rewardType);
        const int id = static_cast<int>(row->buildReward);
        const ConstantConfig& cfg = ConstantConfig::Instance();
        std::string picture;
        if (type == 0 && id >= 0 && id < static_cast<int>(c.weaponData.size())) {
            picture = c.weaponData[static_cast<size_t>(id)].UIResPath;
        } else if (type == 1) {
            // Type 1 is gold, which has no item row to take a picture from, so the image is
            // hidden.
            if (pf::Image* img = ImgCannon.get()) img->gameObject()->SetActive(false);
        } else if (type == 4 && c.ABVersion == "BaseA" && !cfg.abilityData.empty()) {
            picture = cfg.abilityData[Clamped(DataManager::GetAbilityIndex(cfg.abilityData, id), cfg.abilityData.size())].UIResPath;
        } else if (((type == 4 && c.ABVersion == "BaseB") || type == 5) && !cfg.armyData.empty()) {
            picture = cfg.armyData[Clamped(DataManager::GetArmyIndex(cfg.armyData, id), cfg.armyData.size())].UIResPath;
        }
        if (!picture.empty())
            if (pf::Image* img = ImgCannon.get())
                if (auto s = pf::Sprite::Load("UI/" + picture)) img->sprite = s;
    }
    Transform* list = ProList.get();
    // Going from last to first keeps the remaining indexes valid. Immediate removal lets the new
    // bars start at child 0, so that bar i belongs to house i, as RenewPro expects.
    if (list)
        for (int i = list->childCount() - 1; i >= 0; --i) pf::DestroyImmediate(list->GetChild(i)->gameObject());

    Transform* root = nullptr;
    // Looks for the base root by name. Roots listed before the match are switched off; the search
    // stops there, so later ones are not touched.
    if (BuildManager* m = BuildManager::Intance.get())
        for (const pf::Handle<Transform>& h : m->buildList) {
            Transform* t = h.get();
            if (!t) continue;
            if (t->gameObject()->name == row->buildName) {
                root = t;
                break;
            }
            t->gameObject()->SetActive(false);
        }
    _buildName = root;
    proValue = bd.buildProgress;
    const int n = root ? root->childCount() : 0;
    // No base, no bars (and no width divided by zero houses).
    if (n == 0 || !list || !BasePro) return;
    const pf::RectTransform* rt = pf::RectTransform::Find(list->gameObject());
    // A 620 wide list with 7 houses gives 600 / 7 = 85.7, rounded up to 86.
    const float width = std::ceil(((rt ? rt->rect().width : 0.0f) - 20) / static_cast<float>(n));
    // The template is sized before the loop so that each copy starts with the right width.
    SetSize(BasePro.get(), width, 20);
    SetSize(BasePro->GetChild(0), width, 20);
    SetSize(BasePro->childCount() > 1 ? BasePro->GetChild(1) : nullptr, width, 20);
    for (int i = 0; i < n; ++i) {
        pf::GameObject* bar = pf::Instantiate(BasePro->gameObject(), list);
        bar->SetActive(true);
        const bool done = std::find(bd.buildComplete.begin(), bd.buildComplete.end(), i) != bd.buildComplete.end();
        // The current house shows its own progress even when it is listed as complete; other
        // houses are either full or empty.
        SetFill(bar->transform(), i == bd.houseIndex ? bd.buildProgress : done ? 1.0f : 0.0f);
    }
}

void RewardUnlockCtr::RenewPro() {
    Transform* list = ProList.get();
    const int i = Constant::Instance().buildData.houseIndex;
    // A house index without a bar is ignored, for example when BuildUnlock found no base root and
    // made none.
    if (!list || i < 0 || i >= list->childCount()) return;
    SetFill(list->GetChild(i), Constant::Instance().buildData.buildProgress);
}
