// The chest pop-up (child "Chest"): the contents of the chest of the house just finished, gold and possibly a
// weapon, which it hands to the unlock panel. Reached only while Constant::IsOpenChest is on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/scroll_rect.h"

class ChestViewUI : public pf::Component {
public:
    // Set in the scene file.
    pf::Handle<pf::ScrollRect> scrollRect;        // the list's scroll view
    pf::Handle<pf::Transform> m_Content;          // parent of the items
    std::string moneyPath = "UI/over/over_03_qvx";
    std::string propPath = "UI/over/";
    std::string weaponPath = "UI/weapon/";        // not read

    // Run-time state.
    std::vector<pf::Handle<pf::GameObject>> ItemList;
    bool IsGetWeapon = false;
    std::vector<float> rewardNum{-1, -1, -1, -1};  // [0] weapon id, [1] gold, [3] prop amount; -1 none
    std::function<void()> callBack;                // run on closing without a weapon

    void ShowChestView(std::function<void()> callBack);
    void ClickGetReward();
    void CreateRewardItem();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { CreateRewardItem(); }
};
