/*
 * Turns the SDK's start-up answer into the variant and advert settings held in Constant. Init only
 * subscribes; the event handler fetches the record, copies its numbers or fixed defaults, settles
 * the variant against the stored one, may change the equipped weapon, and enters the game. Saved
 * progress must already be in Constant by then, because SaveData writes Constant's values over the
 * stored record.
 */
#include "core/ab_test.h"

#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/load_ctr.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sdk/publisher_sdk.h"

namespace MyDemo {

void ABTest::Init() { pf::PublisherSdk::SubscribeInitFinished(&ABTest::GetVTValuesAfterVSInit); }

void ABTest::GetVTValuesAfterVSInit(const pf::SdkInitResult&) {
    pf::Log(" init Finish");
    config = std::make_unique<ABTest>(pf::PublisherSdk::GetRemoteRecord<ABTest>());
    Constant& c = Constant::Instance();
    c.ABTest = config->abTest;

    const std::string& group = config->abTest;
    const bool known = group == "Group A" || group == "Group B" || group == "Group C" || group == "Group D";
    // Any other group, the default "None" included, ignores the numbers in the record: the
    // currency scale is then 0.5, not the record's default 1.
    if (known) {
        c.ABVersion = group == "Group A" ? "BaseA" : group == "Group B" ? "BaseB" : group == "Group C" ? "BaseC" : "BaseD";
        c.ShowInterstInterval = config->showInterstIntervalTime;
        c.ShowInterstTime = config->newUserShowAdTime;
        c.ShowInterstLevel = config->newUserShowAdLevel;
        c.ReduceCurrencyScale = config->reduceCurrencyOutput;
    } else {
        c.ABVersion = "Base";
        c.ShowInterstInterval = 30;
        c.ShowInterstTime = 300;
        c.ShowInterstLevel = 5;
        c.ReduceCurrencyScale = 0.5f;
    }

    // The first variant ever obtained stays; the advert timing follows the latest answer.
    if (pf::PlayerPrefs::HasKey("ABTestVersion")) c.ABVersion = pf::PlayerPrefs::GetString("ABTestVersion");
    else pf::PlayerPrefs::SetString("ABTestVersion", c.ABVersion);

    // Decided by this answer's group, not by the stored variant.
    if (group == "Group A" || group == "Group B") {
        const auto& table = group == "Group A" ? ConstantConfig::Instance().weaponDatasA
                                               : ConstantConfig::Instance().weaponDatasB;
        // An id the table lacks gives row 1, so weapon 7 becomes Index 0; weapon 3 is found at row
        // 4 and stays 3.
        const int row = DataManager::GetWeaponIndex(table, c.CurUseWeapon);
        if (row >= 0 && row < static_cast<int>(table.size())) c.CurUseWeapon = table[static_cast<size_t>(row)].Index;
        DataManager::Instance().SaveData();
    }

    pf::Log("config ======5====" + config->abTest);
    KrelmoAdManager::instance().ShowTip(config->abTest);

    if (!LoadCtr::isEnterGame) {
        // Set before the call, so whoever checks the flag from here on does not enter a second
        // time.
        LoadCtr::isEnterGame = true;
        LoadCtr::EnterGame();
    }
}

}  // namespace MyDemo
