// The base scene as the player meets it: the three ways it opens, the tab bar's rules and badges, the unlock
// panel's rewards and layouts per variant, the chest pop-up, the weapon display, the next level and the tips.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/camera/camera_control.h"
#include "core/constant_config.h"
#include "menus/shop/upgrade_view_ui.h"
#include "menus/base/chest_view_ui.h"
#include "menus/level_loop/level_loop.h"
#include "platform/ui/rect_transform.h"
#include "tests/menus/base/base_fixture.h"

// Both helpers read objects of the loaded scene, so they may be called only after Open and before
// the engine is reset.
class BaseScene : public BaseFixture {
protected:
    pf::Vector3 CamAt() const { return CameraControl::intance->transform()->position(); }
    static int m_ContentItems(const ChestViewUI* chest) { return chest->m_Content->childCount(); }
};

// Each mode is checked twice: on the pages and camera right after opening, then four seconds
// later, when a glide has had time to end.
TEST_F(BaseScene, OpensAsTheRecordSays) {
    struct Case {
        CamPos mode;
        bool barAtOnce, buildAtOnce;
        bool barLater, combatLater;
    };
    const Case cases[] = {
        {CamPos::Start, true, false, true, true},    // the weapon display and the combat tab
        {CamPos::Build, false, true, false, false},  // building: no bar until the currency is spent
        {CamPos::Unlock, false, true, true, true},   // after an unlock: the base, then the glide back to the weapon
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        Open(4, 0, k.mode);
        EXPECT_EQ(Shown("LabelUI"), k.barAtOnce);
        EXPECT_EQ(Shown("Build"), k.buildAtOnce);
        EXPECT_EQ(Shown("Start"), !k.buildAtOnce);
        EXPECT_TRUE(Shown("UnlockPro"));
        // The pose belongs to the loaded scene's platform, so this pointer must not be used after
        // the reset that ends the pass.
        const pf::Transform* start = CameraControl::intance->GetStartCameraPos();
        ASSERT_NE(start, nullptr) << "the platform carries the camera's start pose";
        if (k.mode == CamPos::Start) {
            EXPECT_LT(pf::Vector3::Distance(CamAt(), start->position()), 0.01f);
        } else {
            // Build and Unlock both begin at the base's own camera pose; only Unlock leaves it
            // again by itself.
            EXPECT_LT(pf::Vector3::Distance(CamAt(), CameraControl::intance->InitCameraPos->position()), 0.01f);
        }
        Seconds(4);
        EXPECT_EQ(Shown("LabelUI"), k.barLater);
        EXPECT_EQ(bar()->CombatShowL, k.combatLater);
        if (k.combatLater) {
            // The tolerance is wider than at the start (0.5 against 0.01), so a glide that ends
            // close to the pose passes too.
            EXPECT_LT(pf::Vector3::Distance(CamAt(), start->position()), 0.5f);
        }
        engine.reset();
    }
}

TEST_F(BaseScene, TheWeaponDisplayStandsOnThePlatformAndFacesAsItsNameSays) {
    struct Case {
        const char* variant;
        int weapon;
        float yawOff;
    };
    // A Mortar, a Cannon, a Howizter; "BaseB" reads the A table (weapons 9, 0 .. 5).
    const Case cases[] = {{"BaseD", 0, 0}, {"BaseD", 3, -40}, {"BaseD", 6, -40}, {"BaseB", 4, -40}};
    for (const Case& k : cases) {
        // Open runs this callback after the launch and before the scene loads, so the display is
        // built from the variant and the weapon set here. For weapon 0 the owned list holds the id
        // twice, which must do no harm.
        Open(4, 0, CamPos::Start, "BaseMap1", [&](Constant& c) {
            c.ABVersion = k.variant;
            c.HasWeapon = {0, 9, k.weapon};
            c.CurUseWeapon = k.weapon;
        });
        const pf::GameObject* w = manager()->_weapon.get();
        const pf::GameObject* p = manager()->_Platform.get();
        ASSERT_TRUE(w && p);
        EXPECT_LT(pf::Vector3::Distance(p->transform()->position(), {0, 0, -40}), 1e-4f) << "at the WeaponPosition root";
        EXPECT_LT(pf::Vector3::Distance(w->transform()->position(), p->transform()->position()), 1e-4f);
        EXPECT_FLOAT_EQ(w->transform()->localScale().x, 2.5f);
        // The two yaws are subtracted because the weapon's turn is relative to its platform. A
        // difference of 320 is the same turn as -40, so values above 180 are folded down before
        // the comparison.
        float yaw = w->transform()->eulerAngles().y - p->transform()->eulerAngles().y;
        if (yaw > 180) yaw -= 360;
        EXPECT_NEAR(yaw, k.yawOff, 0.01f) << "weapon " << k.weapon;
        EXPECT_EQ(CameraControl::intance->Weapon.get(), w);
        // The root only lends its pose to the display and is itself switched off.
        EXPECT_FALSE(Obj("WeaponPosition")->activeSelf());
        // The weapon page must be missing in "BaseB" and present in "BaseD"; the comparison checks
        // both directions at once.
        EXPECT_EQ(Obj("Ship") == nullptr, std::string(k.variant) == "BaseB");
        engine.reset();
    }
}

TEST_F(BaseScene, AfterAnUnlockTheBarComesBackEvenWithoutAStartPose) {
    Open(4, 0, CamPos::Unlock);
    // With the pose object destroyed and the camera's reference cleared there is nothing to glide
    // to. The bar's return must therefore not hang on a glide reaching its end, or the player
    // would be left without tabs.
    pf::DestroyImmediate(CameraControl::intance->GetStartCameraPos()->gameObject());
    CameraControl::intance->StartPosition.reset();
    Seconds(1);
    EXPECT_TRUE(Shown("LabelUI"));
    EXPECT_TRUE(bar()->CombatShowL);
}

TEST_F(BaseScene, TheTabBarIgnoresTheSelectedTabAndEveryChangeHidesTheUpgradePanel) {
    Open(4, 50, CamPos::Start);
    // The capture starts after Open, so the pages shown while the scene opened are not counted.
    pf::EventCapture ev;
    Click("BtnCombat");
    EXPECT_EQ(ev.count("screen"), 0) << "a click on the selected tab does nothing";
    EXPECT_TRUE(bar()->CombatShowL);

    const pf::GameObject* combatW = bar()->ImgCombatW.get();
    struct Step_ {
        const char* button;
        const char* page;
        float x;
    };
    // The order matters: the scene starts on the combat tab and each step picks a tab that is not
    // selected, since choosing the selected one does nothing and would prove nothing about the
    // panel. The number is the x of the combat picture, which moves to 77, -77 and back to 0.
    const Step_ steps[] = {{"BtnWeapon", "Ship", 77}, {"BtnBase", "Build", -77}, {"BtnCombat", "Start", 0}};
    for (const Step_& s : steps) {
        SCOPED_TRACE(s.button);
        // The panel is opened anew for every step, so each of the three changes has to hide it by
        // itself.
        manager()->upgradeViewUI->SetShowOrHide(true);
        // The open panel covers the bar, so the tab is chosen as its button would.
        if (s.x == 77) bar()->ClickWeapon();
        else if (s.x == 0) bar()->ClickCombat();
        else bar()->ClickBase();
        Step();
        EXPECT_FALSE(Shown("Upgrade"));
        EXPECT_TRUE(Shown(s.page));
        EXPECT_FLOAT_EQ(combatW->transform()->localPosition().x, s.x);
        for (const char* other : {"Ship", "Build", "Start"})
            if (std::string(other) != s.page) {
                EXPECT_FALSE(Shown(other));
            }
        EXPECT_EQ(Shown("UnlockPro"), std::string(s.page) != "Ship") << "the widget goes with the weapon tab";
    }
}

TEST_F(BaseScene, TheBadges) {
    // After a granted item: the new-item badge, no upgrade badge; the weapon tab clears it.
    Open(4, 0, CamPos::Start, "BaseMap1", [](Constant& c) {
        // The gold alone would light the upgrade badge, as the second part shows, so this record
        // also proves that the new-item badge takes precedence.
        c.IsGetNewWeapon = true;
        c.CurGoldNum = 1e6f;
    });
    EXPECT_TRUE(Shown("ImgNew"));
    EXPECT_FALSE(Shown("ImgLvlTip"));
    Click("BtnWeapon");
    EXPECT_FALSE(Shown("ImgNew"));
    engine.reset();

    // An affordable next level lights the upgrade badge; at the top level nothing does, whatever the gold.
    Open(4, 0, CamPos::Start, "BaseMap1", [](Constant& c) { c.CurGoldNum = 1e6f; });
    EXPECT_TRUE(Shown("ImgLvlTip"));
    engine.reset();
    Open(4, 0, CamPos::Start, "BaseMap1", [](Constant& c) {
        c.CurGoldNum = 1e6f;
        // A level equal to the number of attribute rows is the top one. Every owned weapon is
        // raised, because a single one with an affordable next level could still light the badge.
        for (int id : c.HasWeapon) c.ammoDatas[id].PowerLevel = static_cast<int>(c.AllWeaponAttribute[id].size());
    });
    EXPECT_FALSE(Shown("ImgLvlTip"));
    EXPECT_FALSE(Shown("ImgNew"));
}

TEST_F(BaseScene, TabsWaitForAFinishedBasesHandOff) {
    // The houses of the first base take 65, 75 and 95, so with two of them complete 95 currency
    // covers the last one and the base is finished.
    Open(4, 95, CamPos::Start, "BaseMap1", [](Constant& c) {
        c.buildData.houseIndex = 2;
        c.buildData.buildComplete = {0, 1};
    });
    Click("BtnBase");
    Seconds(0.3f);
    // The ticks run in a plain loop without stepping frames, so the click on the combat tab comes
    // before the unlock panel has had time to open.
    TickUntilStopped();
    Click("BtnCombat");
    EXPECT_TRUE(bar()->BaseShowL) << "the reward is shown before the player may leave";
    Seconds(2);
    EXPECT_TRUE(Shown("Unlock"));
}

TEST_F(BaseScene, TheUnlockPanelPerVariantAndReward) {
    struct Case {
        const char* what;
        const char* variant;
        int base;
        const char* name;
        bool granted;
        float bgHeight, bgY;
        const char* value;  // the power row's value
        float bar;
    };
    // The base is counted from 0 here, so base 4 is written as 3. A null value skips the power
    // row. Both bars are the value over 5000: 1700 / 5000 = 0.34 and 1800 / 5000 = 0.36.
    const Case cases[] = {
        {"plain base 1: a free mortar", "BaseD", 0, "Mortar", true, 716, 0, "1700", 0.34f},
        {"plain base 4: a cannon at 5000 gold", "BaseD", 3, "Cannon", false, 508, 88, nullptr, 0},
        {"BaseA base 2: the ability Bomber", "BaseA", 1, "Bomber", true, 508, 88, "1800", 0.36f},
        {"BaseB base 2: the army unit", "BaseB", 1, "ArmedForces", true, 508, 88, nullptr, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Open(4, 0, CamPos::Start, "BaseMap1", [&](Constant& c) { c.ABVersion = k.variant; });
        // The panel is opened directly, without building the base, so the outcome depends only on
        // the variant and the base index.
        unlock()->ShowUnlockUI(k.base, nullptr, 1);
        Step();
        EXPECT_TRUE(Shown("Unlock"));
        EXPECT_EQ(unlock()->nameText->text, k.name);  // the upgrade panel has texts of the same names
        // Exactly one of the two buttons shows: the reward button for something granted, the
        // continue button for a weapon that still has to be bought.
        EXPECT_EQ(Shown("BtnReward"), k.granted);
        EXPECT_EQ(Shown("BtnContinue"), !k.granted);
        const pf::RectTransform* bg = unlock()->bgRect.get();
        EXPECT_FLOAT_EQ(bg->sizeDelta().x, 741);
        // Only the free weapon uses the tall panel, centred at 0; the other three cases share the
        // short one, raised by 88.
        EXPECT_FLOAT_EQ(bg->sizeDelta().y, k.bgHeight);
        EXPECT_FLOAT_EQ(bg->transform()->localPosition().y, k.bgY);
        if (k.value) {
            EXPECT_EQ(unlock()->txtUpEd_Damage->text, k.value);
            EXPECT_NEAR(unlock()->damagePro->fillAmount(), k.bar, 1e-4f);
        }
        const Constant& c = Constant::Instance();
        const std::string v = k.variant;
        if (v == "BaseA") {
            EXPECT_NE(std::find(c.HasAbility.begin(), c.HasAbility.end(), 0), c.HasAbility.end());
            EXPECT_FALSE(manager()->shipViewUI) << "the armoury variants drop the weapon list";
        }
        if (v == "BaseB") {
            EXPECT_NE(std::find(c.HasArmy.begin(), c.HasArmy.end(), 0), c.HasArmy.end());
        }
        if (v == "BaseD") {
            // In the plain table base index b gives weapon b + 1: index 0 grants weapon 1, while
            // index 3 merely offers weapon 4, which must not be owned yet.
            EXPECT_EQ(DataManager::IsHasWeapon(c.HasWeapon, k.base + 1), k.granted);
        }
        engine.reset();
    }
}

TEST_F(BaseScene, AGrantedIdBelowTheEquippedOneIsOwnedNotEquipped) {
    // Weapon 1 becomes the equipped one in the scripted session, but here 9 is in use, and a lower
    // id must not replace it.
    Open(4, 0, CamPos::Start, "BaseMap1", [](Constant& c) { c.CurUseWeapon = 9; });
    unlock()->ShowUnlockUI(0, nullptr, 1);
    const Constant& c = Constant::Instance();
    EXPECT_TRUE(DataManager::IsHasWeapon(c.HasWeapon, 1));
    EXPECT_EQ(c.CurUseWeapon, 9);
}

// A gold reward is added when the panel opens, once: opening it again for that base pays nothing more.
TEST_F(BaseScene, AGoldRewardIsPaidOncePerUnlock) {
    Open(4, 0, CamPos::Start, "BaseMap1", [](Constant& c) {
        // The first base's row is turned into a gold reward before the scene loads, so the stored
        // 1000 must end as 1300; paying on both openings would give 1600.
        c.buildConfigData[0].rewardType = 1;
        c.buildConfigData[0].buildReward = 300;
        pf::PlayerPrefs::SetFloat("Gold", 1000);
    });
    pf::EventCapture ev;
    unlock()->ShowUnlockUI(0, nullptr, 1);
    unlock()->ShowUnlockUI(0, nullptr, 1);
    Step();
    EXPECT_TRUE(Shown("Unlock"));
    EXPECT_EQ(unlock()->txtMoney->text, "+300");
    // The fallback of 500 differs from the expected sum, so a missing key cannot pass for a paid
    // reward.
    EXPECT_FLOAT_EQ(pf::PlayerPrefs::GetFloat("Gold", 500), 1300);
    EXPECT_FLOAT_EQ(Constant::Instance().CurGoldNum, 1300);
    EXPECT_EQ(ev.count("baseReward"), 1);
}

TEST_F(BaseScene, ThePanelsButtonsReloadTheNewCurrentBase) {
    struct Case {
        const char* button;
        int baseNow;
        const char* scene;
        bool newBadge;
    };
    const Case cases[] = {{"BtnReward", 1, "BaseMap2", true}, {"BtnReward", 0, "BaseMap1", true},
                          {"BtnContinue", 4, "BaseMap5", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.scene);
        Open(4, 0, CamPos::Start, "BaseMap1", [&](Constant& c) { c.buildData.buildIndex = k.baseNow; });
        // The panel belongs to the base just finished, the one before the current. With current
        // base 0 that is index 7, the last of eight, since the bases wrap around.
        unlock()->ShowUnlockUI(k.baseNow == 0 ? 7 : k.baseNow - 1, nullptr, 1);
        // The buttons are set by hand after the panel has chosen its own, so the wanted one can be
        // clicked whatever the reward was.
        unlock()->BtnReward->SetActive(std::string(k.button) == "BtnReward");
        unlock()->BtnContinue->SetActive(std::string(k.button) == "BtnContinue");
        Step();
        Click(k.button);
        Step();
        // The scene follows the record's index plus one and not the panel's base: showing base 7
        // with index 0 recorded opens "BaseMap1".
        EXPECT_EQ(engine->scene()->name(), k.scene);
        // The mode is static and outlives the reload; it is what makes the new scene open on the
        // base and glide back to the weapon.
        EXPECT_EQ(Constant::CamPositionRotation, CamPos::Unlock);
        EXPECT_EQ(bar()->ImgNew->activeSelf(), k.newBadge) << "the bar itself waits for the glide back";
        engine.reset();
    }
}

TEST_F(BaseScene, TheRewardWidgetShowsTheBaseAndItsBars) {
    Open(4, 0, CamPos::Start, "BaseMap2", [](Constant& c) {
        c.buildData.buildIndex = 1;
        c.buildData.houseIndex = 2;
        c.buildData.buildComplete = {0, 1};
        c.buildData.buildProgress = 0.5f;
        c.buildData.buildNeedCurrency = 80;
    });
    RewardUnlockCtr* w = manager()->rewardUnlockCtr.get();
    EXPECT_EQ(w->BaseName->text, "Base 2");
    pf::Transform* list = w->ProList.get();
    ASSERT_EQ(list->childCount(), 4);
    // Houses 0 and 1 are complete and full, house 2 is the current one and shows the progress of
    // 0.5, and house 3 has not been started.
    const float fills[] = {1, 1, 0.5f, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(list->GetChild(i)->GetChild(1)->gameObject()->GetComponent<pf::Image>()->fillAmount(), fills[i]);
}

TEST_F(BaseScene, TheChestPopUp) {
    struct Case {
        const char* what;
        int base, house;
        float gold;
        bool opensUnlock;
    };
    // Keys: house 1 of base 1 -> chest 0 (gold 100 and 150); house 2 -> chest 2 (gold 300, weapon 1);
    // the first house of base 2 -> the last key of base 1 (chest 3: gold 200 and 220).
    const Case cases[] = {{"gold 100 and 150", 0, 1, 250, false},
                          {"gold and weapon 1", 0, 2, 300, true},
                          {"the previous base's last chest", 1, 0, 420, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Open(4, 0, CamPos::Start, "BaseMap1", [&](Constant& c) {
            c.IsOpenChest = true;
            // The house index already points past the house just built, so the key is read at
            // index - 1: house 1 takes entry 0 and house 2 takes entry 1, which is chest 2. House
            // 0 has no entry before it and falls back to the previous base's last one.
            c.buildConfigData[0].rewardIndex = {0, 2, 3};
            c.buildData.buildIndex = k.base;
            c.buildData.houseIndex = k.house;
        });
        ChestViewUI* chest = manager()->chestViewUI.get();
        // The gold is compared with this starting value, so the case does not depend on what a
        // fresh record holds.
        const float gold = prefGold();
        bool done = false;
        chest->ShowChestView([&] { done = true; });
        Step(2);
        EXPECT_TRUE(Shown("Chest"));
        EXPECT_EQ(m_ContentItems(chest), 2);
        chest->ClickGetReward();
        chest->ClickGetReward();  // a second press adds nothing
        Step();
        EXPECT_FLOAT_EQ(prefGold(), gold + k.gold);
        EXPECT_FALSE(Shown("Chest"));
        // With gold alone the callback runs when the chest closes. With a weapon the unlock panel
        // takes over, and the callback must not have run by then.
        EXPECT_EQ(done, !k.opensUnlock);
        EXPECT_EQ(Shown("Unlock"), k.opensUnlock);
        if (k.opensUnlock) {
            EXPECT_TRUE(DataManager::IsHasWeapon(Constant::Instance().HasWeapon, 1));
        }
        engine.reset();
    }
}

TEST_F(BaseScene, TheCombatTabStartsTheNextLevel) {
    Open(4, 0, CamPos::Start);
    Click("BtnStart");
    Step();
    EXPECT_EQ(engine->scene()->name(), "Lv4");
}

TEST_F(BaseScene, PastTheLastLevelTheLoopedListIsRefilledBeforeTheFirstIsTaken) {
    Open(31, 0, CamPos::Start, "BaseMap1", [](Constant& c) {
        c.NoLoopLevel.clear();
        c.LoopEdLevel.clear();
    });
    const Constant& c = Constant::Instance();
    // The entry is copied before the start, so the check does not depend on what StartGame does to
    // the lists.
    const FetchLevelData first = c.fetchLevelData.front();
    manager()->StartGame();
    // Both lists were emptied, so the start refills the first from the 60 built-in levels and
    // moves one entry to the looped list, leaving 59.
    EXPECT_EQ(c.NoLoopLevel.size(), 59u);
    ASSERT_EQ(c.LoopEdLevel.size(), 1u);
    EXPECT_EQ(c.LoopEdLevel[0].lvl, first.lvl);
    EXPECT_EQ(c.fetchLevelData.size(), 60u) << "the built-in list stays";
}

TEST_F(BaseScene, ASecondTipIsDroppedWhileTheFirstShows) {
    Open(4, 0, CamPos::Start);
    pf::EventCapture ev;
    // An accepted tip emits one event and a dropped one emits none, so the count tells them apart.
    manager()->ShowTip("Not Enough Funds!");
    manager()->ShowTip("Max Level");
    EXPECT_EQ(ev.count("tip"), 1);
    // This outlasts the first tip; the same text that was refused before is accepted now.
    Seconds(2.1f);
    manager()->ShowTip("Max Level");
    EXPECT_EQ(ev.count("tip"), 2);
}

TEST_F(BaseScene, TheFirstVisitGuide) {
    Open(4, 30, CamPos::Build, "BaseMap1", [](Constant& c) { c.FirstBuild = true; });
    const pf::GameObject* hand = build()->HandGuide.get();  // the start screen has a hand of its own
    EXPECT_TRUE(hand->activeInHierarchy());
    EXPECT_TRUE(Shown("GuideTip"));
    Seconds(3);
    EXPECT_EQ(Label("BuildGuideTxt"), "Build your base to unlock more weapons!");
    // Even a short press on the build button ends the guide and clears the flag in the record.
    Hold(0.1f);
    EXPECT_FALSE(hand->activeInHierarchy());
    EXPECT_FALSE(Shown("GuideTip"));
    EXPECT_FALSE(Constant::Instance().FirstBuild);
}

TEST_F(BaseScene, InTheArmouryVariantsTheBaseTabsPictureStillComesFromThePlainTable) {
    // Base 2: the plain row gives weapon 2, the "BaseA" row the ability 0.
    Open(4, 10, CamPos::Build, "BaseMap2", [](Constant& c) {
        c.ABVersion = "BaseA";
        c.buildData.buildIndex = 1;
    });
    Step();
    const pf::Image* tab = build()->ImgCannon.get();
    const pf::Image* widget = manager()->rewardUnlockCtr->ImgCannon.get();
    // The pointers are asserted together, since the next lines read through the sprites and would
    // crash on a null one.
    ASSERT_TRUE(tab && tab->sprite && widget && widget->sprite);
    // The tab follows the plain row, where base index 1 gives weapon 2, while the widget beside it
    // follows the variant's row, so the two pictures differ for the same base.
    EXPECT_EQ(tab->sprite->path, "UI/" + Constant::Instance().weaponData[2].UIResPath);
    EXPECT_EQ(widget->sprite->path, "UI/ability/special_002");
}

TEST_F(BaseScene, AWeaponPositionAtTheOriginCountsAsAbsent) {
    Open(4, 0, CamPos::Start);
    BuildManager* m = manager();
    // The origin stands for a missing root. The yaw of 90 is set along with it, so using the
    // root's angles without its position would show up in the last check.
    m->InitPosition = {0, 0, 0};
    m->InitRotation = {0, 90, 0};
    m->CreateWeapon();
    // The platform is fetched after CreateWeapon, because the call puts a new display in place of
    // the one the scene opened with.
    const pf::GameObject* p = m->_Platform.get();
    ASSERT_NE(p, nullptr);
    const pf::Template* t =
        pf::Resources::LoadTemplate("Prefabs/" + Constant::Instance().weaponData[0].PlatformResPath);
    ASSERT_TRUE(t && t->prototype());
    EXPECT_LT(pf::Vector3::Distance(p->transform()->position(), t->prototype()->transform()->position()), 1e-4f);
    EXPECT_LT(pf::Vector3::Distance(p->transform()->eulerAngles(), t->prototype()->transform()->eulerAngles()), 1e-3f)
        << "the template's pose, not the root's angles";
}
