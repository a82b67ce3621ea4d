/*
 * Shows the contents of a house's chest and pays them out. CreateRewardItem picks the chest from
 * the build record, adds one item per reward and gathers the amounts in rewardNum, indexed by
 * reward type with -1 for nothing. ClickGetReward pays the gold from there and then opens the
 * unlock panel for a weapon or runs the callback given to ShowChestView. The items must be created
 * before the press, or there is nothing to pay.
 */
#include "menus/base/chest_view_ui.h"

#include <algorithm>

#include "core/constant.h"
#include "menus/base/build_manager.h"
#include "menus/base/unlock_view_ui.h"
#include "menus/menu_events.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/ui/ui_event.h"
#include "platform/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

PF_COMPONENT(ChestViewUI) {
    r.Field("scrollRect", &ChestViewUI::scrollRect);
    r.Field("m_Content", &ChestViewUI::m_Content);
    r.Field("moneyPath", &ChestViewUI::moneyPath);
    r.Field("propPath", &ChestViewUI::propPath);
}
PF_INVOKABLE(ChestViewUI, ClickGetReward);

void ChestViewUI::OnEnable() { menus::ScreenEvent("Chest", true); }
void ChestViewUI::OnDisable() { menus::ScreenEvent("Chest", false); }

// The callback is just stored; it runs after collection, directly or by way of the unlock panel.
void ChestViewUI::ShowChestView(std::function<void()> cb) {
    gameObject()->SetActive(true);
    callBack = std::move(cb);
}

void ChestViewUI::CreateRewardItem() {
    const Constant& c = Constant::Instance();
    const int bases = static_cast<int>(c.buildConfigData.size());
    if (bases == 0) return;
    int base = std::clamp(c.buildData.buildIndex, 0, bases - 1);
    // The record already points at the next house when a chest opens, so the finished one is one
    // back: houseIndex 3 means chest 2.
    int house = c.buildData.houseIndex - 1;
    if (house < 0) {
        // The first house of a base: the chest of the previous base's last house (the eighth before the first).
        base = (base + bases - 1) % bases;
        // Six entries give index 5; an empty list gives -1, which the range check below turns
        // away.
        house = static_cast<int>(c.buildConfigData[static_cast<size_t>(base)].rewardIndex.size()) - 1;
    }
    const std::vector<int>& keys = c.buildConfigData[static_cast<size_t>(base)].rewardIndex;
    if (house < 0 || house >= static_cast<int>(keys.size())) return;
    const auto it = c.chestRewardDic.find(keys[static_cast<size_t>(house)]);
    if (it == c.chestRewardDic.end()) {
        pf::LogWarning("ChestViewUI: no chest " + pf::NumText(keys[static_cast<size_t>(house)]));
        return;
    }
    const pf::Template* t = pf::Resources::LoadTemplate("UI/RewardItem");
    for (const ChestReward& r : it->second) {
        std::string picture;
        if (r.rewardType == 0) {
            const int id = static_cast<int>(r.buildReward);
            if (id >= 0 && id < static_cast<int>(c.weaponData.size())) picture = "UI/" + c.weaponData[static_cast<size_t>(id)].UIResPath;
            // A weapon's value is its id, so it replaces the slot where money adds up.
            rewardNum[0] = r.buildReward;
            IsGetWeapon = true;
        } else if (r.rewardType == 1) {
            picture = moneyPath;
            // The -1 marker must go before adding, or a first reward of 100 would count as 99. Two
            // rewards of 100 and 50 make 150.
            if (rewardNum[1] == -1) rewardNum[1] = 0;
            rewardNum[1] += r.buildReward;
        } else if (r.rewardType == 3) {
            picture = propPath;
            rewardNum[3] = r.buildReward;
        }
        // The amounts are booked by now, so a missing template or content object costs the item on
        // screen but not the reward.
        if (!t || !m_Content) continue;
        pf::GameObject* item = pf::Instantiate(t, m_Content.get());
        ItemList.emplace_back(item);
        pf::Transform* tr = item->transform();
        if (tr->childCount() > 2)
            if (pf::Text* label = tr->GetChild(2)->gameObject()->GetComponent<pf::Text>()) label->text = "x" + pf::NumText(r.buildReward);
        if (tr->childCount() > 1 && !picture.empty())
            if (pf::Image* img = tr->GetChild(1)->gameObject()->GetComponent<pf::Image>())
                if (auto s = pf::Sprite::Load(picture)) img->sprite = s;
    }
}

void ChestViewUI::ClickGetReward() {
    Constant& c = Constant::Instance();
    if (rewardNum[1] != -1) {
        // Without saved gold the count starts from 500, so a chest of 150 stores 650. The same sum
        // goes to CurGoldNum to keep the running value in step.
        const float after = pf::PlayerPrefs::GetFloat("Gold", 500) + rewardNum[1];
        pf::PlayerPrefs::SetFloat("Gold", after);
        c.CurGoldNum = after;
        menus::RewardEvent("chest", rewardNum[1], 0, 0);
        // Collected once: a second press adds nothing.
        rewardNum[1] = -1;
    }
    gameObject()->SetActive(false);
    BuildManager* m = BuildManager::Intance.get();
    UnlockViewUI* unlock = m ? m->unlockViewUI.get() : nullptr;
    // A weapon is shown by the unlock panel, which takes over the callback so the flow goes on
    // from there. Without that panel the callback runs directly and the player is not left
    // waiting.
    if (IsGetWeapon && rewardNum[0] != -1 && unlock) {
        unlock->ShowUnlockUI(callBack, static_cast<int>(rewardNum[0]));
        return;
    }
    if (callBack) callBack();
}
