// The weapon list and the armoury as a player meets them: card states, buying, upgrading on a card and in
// the upgrade panel, equipping, the new badge and the flash.
#include <gtest/gtest.h>

#include "tests/menus/shop/shop_fixture.h"

namespace {
// Opens the shop in each variant, presses cards and the upgrade panel by name, then checks the
// cards, the two copies of the gold (saved pref and CurGoldNum) and the tips and weapon rebuilds
// the fake manager recorded. The enumerators are child positions inside a card, so their order
// must match the card template: Status is 5, Upgrade 6, LevelGroup 7 and Buy 8, the same numbers
// the fixture's text helpers use. Cards redraw when their page is enabled, so a test that changes
// Constant directly switches the page off and on before it looks.
enum Part { Unused, Background, Frame, Lock, Picture, Status, Upgrade, LevelGroup, Buy, Equipped, New, Flash };
}

class ShopPages : public ShopFixture {};

TEST_F(ShopPages, FirstVisitShowsTheTwoOwnedWeaponsAndTheLockedOnes) {
    // The capture has to exist before OpenShop, because the "screen" event checked at the end is
    // sent while the page opens.
    pf::EventCapture events;
    OpenShop("Base", 500);
    ASSERT_NE(ship(), nullptr);
    ASSERT_EQ(ship()->CannonList().size(), 10u);
    EXPECT_EQ(Status("Cannon0"), "UNLOCKED");
    EXPECT_EQ(Status("Cannon9"), "UNLOCKED");
    EXPECT_TRUE(PartShown("Cannon0", Frame));
    EXPECT_TRUE(PartShown("Cannon0", Equipped));
    EXPECT_FALSE(PartShown("Cannon9", Frame));
    EXPECT_FALSE(PartShown("Cannon9", Equipped));
    EXPECT_EQ(LevelText("Cannon0"), "Lv 1");
    EXPECT_EQ(UpgradePrice("Cannon0"), "170");
    // Weapon i asks for i bases, and none is built here, so 1 to 8 are all locked with no buy
    // button. Weapons 0 and 9 fall outside the loop because they are owned from the start.
    for (int i = 1; i <= 8; ++i) {
        const std::string card = "Cannon" + std::to_string(i);
        SCOPED_TRACE(card);
        EXPECT_EQ(Status(card), "BUILD BASE " + std::to_string(i));
        EXPECT_TRUE(PartShown(card, Lock));
        EXPECT_FALSE(PartShown(card, Buy));
        EXPECT_FALSE(PartShown(card, New));
    }
    bool shipShown = false;
    // Other screens may report too, so one matching event among them is enough.
    for (const auto& e : events.of("screen")) shipShown |= e["name"] == "Ship" && e["shown"] == true;
    EXPECT_TRUE(shipShown);
}

// Three bases put weapon 3 on sale, and 3500 is exactly its price, so the purchase must succeed at
// equality and leave 0 in both copies of the gold.
TEST_F(ShopPages, BuyingAWeaponForSaleChargesItsPriceOnceAndEquipsIt) {
    OpenShop("Base", 3500, 3);
    Constant& c = Constant::Instance();
    // The flag is set after the page has already drawn its cards, so nothing shows until the page
    // is enabled again below.
    c.ammoDatas[3].IsNew = true;
    ship()->gameObject()->SetActive(false);
    ship()->gameObject()->SetActive(true);  // the next visit refreshes the cards
    Step();
    EXPECT_TRUE(PartShown("Cannon3", Buy));
    EXPECT_EQ(BuyPrice("Cannon3"), "3500");
    EXPECT_TRUE(PartShown("Cannon3", New));
    // The status line keeps naming the base requirement even when it is met; only the buy button
    // tells that the weapon is for sale.
    EXPECT_EQ(Status("Cannon3"), "BUILD BASE 3");
    Click("Cannon3_Buy");
    EXPECT_FLOAT_EQ(prefGold(), 0);
    EXPECT_FLOAT_EQ(c.CurGoldNum, 0);
    // Ownership is a list of weapon ids in the order they were gained: the starting 0 and 9, then
    // the bought 3.
    EXPECT_EQ(c.HasWeapon, (std::vector<int>{0, 9, 3}));
    EXPECT_EQ(c.CurUseWeapon, 3);
    EXPECT_EQ(LastTip(), "Unlock successfully!");
    // Buying also equips, and equipping asks the base scene for the weapon's display once. The
    // frame and equipped mark then move from card 0 to card 3.
    EXPECT_EQ(base->weaponBuilds, 1);
    EXPECT_TRUE(PartShown("Cannon3", Frame));
    EXPECT_TRUE(PartShown("Cannon3", Equipped));
    EXPECT_FALSE(PartShown("Cannon0", Frame));
    EXPECT_FALSE(PartShown("Cannon0", Equipped));
    EXPECT_FALSE(PartShown("Cannon3", Buy));
}

// The lower side of the price boundary: 3499 against 3500 gives a tip and leaves both the gold and
// the owned list as they were.
TEST_F(ShopPages, BuyingOneGoldShortChargesNothing) {
    OpenShop("Base", 3499, 3);
    Click("Cannon3_Buy");
    EXPECT_EQ(LastTip(), "Not Enough Funds!");
    EXPECT_FLOAT_EQ(prefGold(), 3499);
    EXPECT_EQ(Constant::Instance().HasWeapon, (std::vector<int>{0, 9}));
}

// The price of the first upgrade is 170, so the gold ends at 0. A card raises power, speed and
// ammo together but leaves range at 1, unlike the panel, which raises all four.
TEST_F(ShopPages, UpgradingOnACardWithExactlyThePriceRaisesThreeLevelsButNotRange) {
    OpenShop("Base", 170);
    Constant& c = Constant::Instance();
    Click("Cannon0_Upgrade");
    EXPECT_FLOAT_EQ(prefGold(), 0);
    EXPECT_FLOAT_EQ(c.CurGoldNum, 0);
    const AmmoData& a = c.ammoDatas[0];
    EXPECT_EQ(a.PowerLevel, 2);
    EXPECT_EQ(a.SpeedLevel, 2);
    EXPECT_EQ(a.AmmoLevel, 2);
    EXPECT_EQ(a.RangeLevel, 1);
    EXPECT_EQ(LevelText("Cannon0"), "Lv 2");
    EXPECT_EQ(UpgradePrice("Cannon0"), "190");
    EXPECT_TRUE(PartShown("Cannon0", Flash));
    // The flash lasts one second from the upgrade; 1.1 s steps just past it.
    Seconds(1.1f);
    EXPECT_FALSE(PartShown("Cannon0", Flash));
}

// With 100 gold against a price of 170 the upgrade cannot be paid in gold, so the press goes to a
// video. The gold must stay at 100 in all three outcomes, and only Watched moves the level from 1
// to 2.
TEST_F(ShopPages, AVideoPaysForAnUpgradeOnlyWhenWatchedAndOnlyOnce) {
    struct Case {
        pf::VideoOutcome video;
        int level;
        const char* tip;
    };
    // An empty tip means none was recorded, since LastTip returns an empty string for an empty
    // list.
    const Case cases[] = {{pf::VideoOutcome::Watched, 2, ""},
                          {pf::VideoOutcome::Closed, 1, "Video not completed playing"},
                          {pf::VideoOutcome::Unavailable, 1, "Video loading failed"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.video));
        // OpenShop sets gold, level number and bases but not the weapon levels, so the level
        // gained in the Watched case has to be cleared before the next case expects 1.
        StartScene::ResetRun();
        OpenShop("Base", 100);
        sdk()->settings.video = k.video;
        // The gold look is off: the card offers its video.
        ship()->gameObject()->SetActive(false);
        ship()->gameObject()->SetActive(true);
        Step();
        Obj("Cannon0_Upgrade")->SetActive(true);
        Click("Cannon0_Upgrade");
        // Despite its name this is the card's upgrade action. It is called directly as a second
        // press; if both presses were rewarded, the level would be 3 instead of 2.
        ship()->BtnEquipClick(0);  // again while the video plays (the advert covers the screen)
        Seconds(1.0f);
        EXPECT_EQ(Constant::Instance().ammoDatas[0].PowerLevel, k.level);
        EXPECT_FLOAT_EQ(prefGold(), 100);
        EXPECT_EQ(LastTip(), k.tip);
    }
}

// Level 20 is the top. From 19 the last step costs 1640, leaving 5000 - 1640 = 3360, and the later
// direct call must leave that same amount although it would cover another 1640.
TEST_F(ShopPages, TheTopLevelShowsMaxAndCannotBeCharged) {
    OpenShop("Base", 5000);
    Constant& c = Constant::Instance();
    // The three levels a card raises are moved together, so the card shows one consistent level
    // when it redraws.
    c.ammoDatas[0].PowerLevel = c.ammoDatas[0].SpeedLevel = c.ammoDatas[0].AmmoLevel = 19;
    ship()->gameObject()->SetActive(false);
    ship()->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(UpgradePrice("Cannon0"), "1640");
    Click("Cannon0_Upgrade");
    EXPECT_EQ(c.ammoDatas[0].PowerLevel, 20);
    EXPECT_FLOAT_EQ(prefGold(), 5000 - 1640);
    EXPECT_EQ(LevelText("Cannon0"), "Max");
    EXPECT_FALSE(PartShown("Cannon0", Upgrade));
    // Child 0 of the level group is the arrow that announces an available upgrade; at the top it
    // goes away together with the upgrade button.
    EXPECT_FALSE(Sub("Cannon0", LevelGroup, 0)->activeSelf());
    // Even a direct call charges nothing at the top.
    ship()->BtnEquipClick(0);
    EXPECT_FLOAT_EQ(prefGold(), 5000 - 1640);
}

TEST_F(ShopPages, TappingACardClearsItsBadgeAndOpensThePanel) {
    pf::EventCapture events;
    OpenShop("Base", 500, 3);
    Constant& c = Constant::Instance();
    c.ammoDatas[3].IsNew = true;
    ship()->gameObject()->SetActive(false);
    ship()->gameObject()->SetActive(true);
    Step();
    Click("Cannon3");
    EXPECT_FALSE(c.ammoDatas[3].IsNew);
    EXPECT_FALSE(PartShown("Cannon3", New));
    ASSERT_TRUE(Shown("Upgrade"));
    // On this page the panel gets the weapon id with an empty kind. The armoury passes a row
    // number and a kind such as "weapon" or "army", so indexWeapon means different things for the
    // two pages.
    EXPECT_EQ(panel()->indexWeapon, 3);
    EXPECT_EQ(panel()->equipType, "");
    // Not owned: the price to buy, the values at the current levels, and the buy button once enough bases.
    EXPECT_EQ(panel()->txtUnlock->text, "3500");
    EXPECT_EQ(panel()->txtUpEd_Damage->text, "2100");
    EXPECT_EQ(panel()->txtUpEd_Ammo->text, "25");
    // The buy button depends on the bases built, not on the gold: it shows here with 500 gold
    // against a price of 3500.
    EXPECT_TRUE(Shown("btnBuy"));
    EXPECT_FALSE(Shown("btnUpgrade"));
    bool panelShown = false;
    for (const auto& e : events.of("screen")) panelShown |= e["name"] == "Upgrade" && e["shown"] == true;
    EXPECT_TRUE(panelShown);
    // Another refresh proves that the tap cleared the stored flag and did not merely hide the
    // badge on the card.
    ship()->gameObject()->SetActive(false);
    ship()->gameObject()->SetActive(true);
    Step();
    EXPECT_FALSE(PartShown("Cannon3", New));
}

// For an owned weapon the panel puts the current value beside that of the next level, a 2% step
// here: 1500 x 1.02 = 1530, 50 x 1.02 = 51 and 20 x 1.02 = 20.4. Paying 170 from 500 leaves 330.
TEST_F(ShopPages, ThePanelRaisesAllFourLevelsAndTellsThePage) {
    OpenShop("BaseD", 500);
    Constant& c = Constant::Instance();
    Click("Cannon0");
    ASSERT_TRUE(Shown("Upgrade"));
    UpgradeViewUI* p = panel();
    EXPECT_EQ(p->txtLevel->text, "LEVEL 1");
    EXPECT_EQ(p->txtUp_Damage->text, "1500");
    EXPECT_EQ(p->txtUpEd_Damage->text, "1530");
    EXPECT_EQ(p->txtUp_Speed->text, "50");
    EXPECT_EQ(p->txtUpEd_Speed->text, "51");
    EXPECT_EQ(p->txtUp_Range->text, "20");
    EXPECT_EQ(p->txtUpEd_Range->text, "20.4");
    EXPECT_EQ(p->txtPay->text, "170");
    // "BaseD" shows the range row in place of the shell count.
    EXPECT_TRUE(Shown("ImgRange"));
    EXPECT_FALSE(Shown("ImgAmmo"));
    Click("btnUpgrade");
    const AmmoData& a = c.ammoDatas[0];
    EXPECT_EQ(a.PowerLevel, 2);
    EXPECT_EQ(a.SpeedLevel, 2);
    EXPECT_EQ(a.AmmoLevel, 2);
    EXPECT_EQ(a.RangeLevel, 2);
    EXPECT_FLOAT_EQ(prefGold(), 330);
    EXPECT_EQ(p->txtLevel->text, "LEVEL 2");
    EXPECT_EQ(p->txtPay->text, "190");
    // The card and the page's gold text change with no refresh in between, so the panel must
    // inform the page after it charges.
    EXPECT_EQ(LevelText("Cannon0"), "Lv 2");
    EXPECT_EQ(UpgradePrice("Cannon0"), "190");
    EXPECT_EQ(ship()->goldTxt->text, "330");
    Click("BtnClose");
    EXPECT_FALSE(Shown("Upgrade"));
}

TEST_F(ShopPages, ThePanelBuysAndEquipsAWeaponAndAnUpgradeShortOfGoldOffersItsVideo) {
    OpenShop("Base", 3500, 3);
    Constant& c = Constant::Instance();
    Click("Cannon3");
    Click("btnBuy");
    EXPECT_FLOAT_EQ(prefGold(), 0);
    EXPECT_EQ(c.CurUseWeapon, 3);
    EXPECT_EQ(c.HasWeapon, (std::vector<int>{0, 9, 3}));
    // A weapon just bought is already equipped, so btnNoChoose takes the place of btnChoose.
    EXPECT_TRUE(Shown("btnNoChoose"));
    EXPECT_FALSE(Shown("btnChoose"));
    EXPECT_FALSE(Shown("btnBuy"));
    ASSERT_TRUE(Shown("btnUpgrade"));
    EXPECT_TRUE(Shown("txtFree"));
    EXPECT_EQ(Status("Cannon3"), "BUILD BASE 3");  // the status text waits for the next refresh
    EXPECT_TRUE(PartShown("Cannon3", Equipped));
    // The purchase used up all the gold, so this press is paid by the video: the level reaches 2
    // while the gold stays at 0.
    Click("btnUpgrade");
    Seconds(1.0f);
    EXPECT_EQ(c.ammoDatas[3].PowerLevel, 2);
    EXPECT_FLOAT_EQ(prefGold(), 0);
    Click("BtnClose");
    Click("Cannon0");
    Click("btnChoose");
    EXPECT_EQ(c.CurUseWeapon, 0);
    EXPECT_TRUE(PartShown("Cannon0", Equipped));
    EXPECT_FALSE(PartShown("Cannon3", Equipped));
    // One rebuild for buying weapon 3 and one for choosing weapon 0; the upgrade in between adds
    // none.
    EXPECT_EQ(base->weaponBuilds, 2);
}

TEST_F(ShopPages, TheArmouryListsWeaponsThenAbilitiesInBaseA) {
    OpenShop("BaseA", 500, 1);
    NewShipViewUI* s = newShip();
    ASSERT_NE(s, nullptr);
    pf::Transform* content = s->m_Content.get();
    ASSERT_EQ(content->childCount(), 4);
    const auto size = [&](int i) { return content->GetChild(i)->gameObject()->GetComponent<pf::RectTransform>()->sizeDelta(); };
    // The content alternates a 45-high heading with a grid whose height follows its rows of 296.
    // Three cards fit in a row, so 7 weapons take 3 rows (888) and 3 abilities take 1 (296).
    EXPECT_EQ(size(0), (pf::Vector2{750, 45}));
    EXPECT_EQ(size(1), (pf::Vector2{750, 888}));
    EXPECT_EQ(size(2), (pf::Vector2{750, 45}));
    EXPECT_EQ(size(3), (pf::Vector2{750, 296}));
    EXPECT_EQ(s->CannonList().size(), 7u);
    EXPECT_EQ(s->AbilityList().size(), 3u);
    EXPECT_TRUE(s->ArmyList().empty());
    // Armoury rows are not weapon ids: row 0 holds weapon 9 and row 1 holds weapon 0, so card
    // names here count rows.
    EXPECT_EQ(Status("NewCannon0"), "UNLOCKED");  // weapon 9
    EXPECT_EQ(Status("NewCannon1"), "UNLOCKED");  // weapon 0
    for (const auto& [card, text] : std::vector<std::pair<std::string, std::string>>{
             {"Ability0", "BUILD BASE 2"}, {"Ability1", "BUILD BASE 5"}, {"Ability2", "BUILD BASE 7"}}) {
        EXPECT_EQ(Status(card), text);
        EXPECT_FALSE(PartShown(card, Buy));
    }
    // A second visit refreshes and adds no section.
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(content->childCount(), 4);
    // Tapping the third weapon card opens the panel on row 2, kind "weapon".
    Click("NewCannon2");
    EXPECT_EQ(panel()->indexWeapon, 2);
    EXPECT_EQ(panel()->equipType, "weapon");
}

// Row 4 holds weapon 3, and the id, not the row, must reach HasWeapon and CurUseWeapon. Of 3670
// gold, 3500 pays for the weapon and the remaining 170 is exactly the price of its first upgrade.
TEST_F(ShopPages, TheArmouryBuysAWeaponByItsRowsId) {
    OpenShop("BaseA", 3670, 4);
    Constant& c = Constant::Instance();
    Click("NewCannon4_Buy");
    EXPECT_FLOAT_EQ(prefGold(), 170);
    EXPECT_TRUE(PartShown("NewCannon4", Upgrade));  // the gold left covers the next level
    EXPECT_EQ(c.HasWeapon, (std::vector<int>{0, 9, 3}));
    EXPECT_EQ(c.CurUseWeapon, 3);
    EXPECT_TRUE(PartShown("NewCannon4", Equipped));
    EXPECT_FALSE(PartShown("NewCannon1", Equipped));
}

// Ability0 needs 2 bases and costs 0, so buying it leaves all 320 gold for the first upgrade,
// which costs just that. Abilities keep their own level, so weapon 0 and the missile stay at 1,
// and equipping one asks for no weapon rebuild.
TEST_F(ShopPages, AbilityCardsBuyUpgradeAndEquipWithoutRebuildingTheWeapon) {
    OpenShop("BaseA", 320, 2);
    Constant& c = Constant::Instance();
    EXPECT_TRUE(PartShown("Ability0", Buy));
    EXPECT_EQ(BuyPrice("Ability0"), "0");
    Click("Ability0_Buy");
    EXPECT_EQ(LastTip(), "Unlock successfully!");
    EXPECT_EQ(c.HasAbility, std::vector<int>{0});
    EXPECT_EQ(c.CurUseAbility, 0);
    EXPECT_FLOAT_EQ(prefGold(), 320);
    EXPECT_EQ(base->weaponBuilds, 0);
    EXPECT_EQ(UpgradePrice("Ability0"), "320");
    Click("Ability0_Upgrade");
    EXPECT_FLOAT_EQ(prefGold(), 0);
    EXPECT_EQ(c.CurBomberLevel, 2);
    EXPECT_EQ(UpgradePrice("Ability0"), "340");
    EXPECT_EQ(LevelText("Ability0"), "Lv 2");
    EXPECT_EQ(c.ammoDatas[0].PowerLevel, 1);
    EXPECT_EQ(c.CurMissileLevel, 1);
    // From level 19 the last upgrade (1790) reaches the top.
    c.CurBomberLevel = 19;
    // The saved gold and CurGoldNum must be changed together. No refresh follows, so the card
    // still reads 340, yet the press charges 1790 for level 19: 2000 - 1790 = 210.
    pf::PlayerPrefs::SetFloat("Gold", 2000);
    c.CurGoldNum = 2000;
    Click("Ability0_Upgrade");
    EXPECT_EQ(c.CurBomberLevel, 20);
    EXPECT_FLOAT_EQ(prefGold(), 210);
    EXPECT_EQ(LevelText("Ability0"), "Max");
    EXPECT_FALSE(PartShown("Ability0", Upgrade));
}

TEST_F(ShopPages, ArmyCardsShowTheirFactorInThePanel) {
    OpenShop("BaseB", 370, 5);
    Constant& c = Constant::Instance();
    // Ownership is granted after the cards were drawn, so the page is switched off and on to make
    // them upgradable.
    c.HasArmy = {0, 1};
    newShip()->gameObject()->SetActive(false);
    newShip()->gameObject()->SetActive(true);
    Step();
    Click("Army1_Upgrade");
    EXPECT_FLOAT_EQ(prefGold(), 0);
    // Each army card has its own level: Army1 raises the tank level while the armed level, used by
    // Army0, stays at 1.
    EXPECT_EQ(c.CurTankLevel, 2);
    EXPECT_EQ(c.CurArmedLevel, 1);
    Click("Army0");
    EXPECT_EQ(panel()->equipType, "army");
    EXPECT_FALSE(Shown("ImgSpeed"));
    EXPECT_EQ(panel()->txtUp_Damage->text, "50");   // 10 x 5
    EXPECT_EQ(panel()->txtUpEd_Damage->text, "51");  // 10 x 1.02 x 5
    Click("BtnClose");
    Click("Army2");
    EXPECT_EQ(panel()->txtUpEd_Damage->text, "170");  // not owned: 17 x 10
    EXPECT_EQ(panel()->txtUnlock->text, "30000");
    EXPECT_FALSE(Shown("btnBuy"));                    // 7 bases needed
}

TEST_F(ShopPages, APurchaseIsPaidOnceHoweverFastItIsPressed) {
    pf::EventCapture events;
    // 8000 gold would cover the 3500 weapon twice, so a double charge would show as 1000 instead
    // of being stopped by lack of funds.
    OpenShop("Base", 8000, 3);
    Constant& c = Constant::Instance();
    // Two presses landing in one frame, and the panel's buy on the same weapon right after.
    ship()->BtnBuyClick(3);
    ship()->BtnBuyClick(3);
    panel()->ShowUpgradeView(3, "");
    panel()->ClickBuyWeapon();
    Step(2);
    EXPECT_FLOAT_EQ(prefGold(), 4500);
    EXPECT_FLOAT_EQ(c.CurGoldNum, 4500);
    EXPECT_EQ(c.HasWeapon, (std::vector<int>{0, 9, 3}));
    // The gold alone could hide a charge that was later given back; counting the "buy" rewards
    // shows that a single charge was made.
    int charges = 0;
    for (const auto& r : events.of("reward")) charges += r["reason"] == "buy";
    EXPECT_EQ(charges, 1);
    // A weapon still locked (4 bases needed) is not sold by a direct call either.
    ship()->BtnBuyClick(4);
    EXPECT_FLOAT_EQ(prefGold(), 4500);
    // The weapon never sold for gold (weapon 9, cost -1) gives no gold back.
    c.HasWeapon = {0, 3};
    ship()->BtnBuyClick(9);
    EXPECT_FLOAT_EQ(prefGold(), 4500);
}

// The three upgrades cost 170 + 190 + 220 = 580, so 1000 gold pays for them all. The second comes
// at 0.5 s and the check at 1.1 s: a timer restarted by the second press would still show the
// flash until 1.5 s.
TEST_F(ShopPages, TheFlashShowsOnceForTwoQuickUpgradesAndADisabledPageKeepsIt) {
    OpenShop("Base", 1000);
    Click("Cannon0_Upgrade");
    EXPECT_TRUE(PartShown("Cannon0", Flash));
    Seconds(0.5f);
    Click("Cannon0_Upgrade");
    EXPECT_EQ(Constant::Instance().ammoDatas[0].PowerLevel, 3);
    Seconds(0.6f);
    EXPECT_FALSE(PartShown("Cannon0", Flash)) << "hidden one second after the first upgrade";
    // Leaving the page within the second cancels the hide; the next visit's refresh hides the flash.
    Click("Cannon0_Upgrade");
    ship()->gameObject()->SetActive(false);
    Seconds(1.5f);
    // PartShown reads the part's own active flag, so it can tell that the flash is still on while
    // the whole page is off.
    EXPECT_TRUE(PartShown("Cannon0", Flash));
    ship()->gameObject()->SetActive(true);
    Step();
    EXPECT_FALSE(PartShown("Cannon0", Flash));
}

// Of 359 gold, 170 pays for level 2 and leaves 189, one short of the next price of 190. The card
// then drops its arrow, but its button keeps the gold look (child 0) and does not change to the
// video look (child 3).
TEST_F(ShopPages, APanelUpgradeLeavingTheGoldShortHidesTheArrowButKeepsTheButtonsLook) {
    OpenShop("Base", 359);
    EXPECT_TRUE(PartShown("Cannon0", Upgrade));
    EXPECT_TRUE(Sub("Cannon0", LevelGroup, 0)->activeSelf());
    Click("Cannon0");
    Click("btnUpgrade");
    EXPECT_FLOAT_EQ(Constant::Instance().CurGoldNum, 189);
    EXPECT_EQ(UpgradePrice("Cannon0"), "190");
    EXPECT_EQ(LevelText("Cannon0"), "Lv 2");
    EXPECT_FALSE(Sub("Cannon0", LevelGroup, 0)->activeSelf());
    EXPECT_TRUE(PartShown("Cannon0", Upgrade));
    EXPECT_TRUE(Sub("Cannon0", Upgrade, 0)->activeSelf()) << "the gold look stays";
    EXPECT_FALSE(Sub("Cannon0", Upgrade, 3)->activeSelf()) << "no video look";
}

TEST_F(ShopPages, EquippingWithAnEquippedIdInNoRowClearsTheCardAtPositionOne) {
    OpenShop("BaseA", 500);
    Constant& c = Constant::Instance();
    EXPECT_TRUE(PartShown("NewCannon1", Frame));  // weapon 0
    // Writing the id directly moves no marks, so card 1 still shows its frame when SelectWeapon
    // runs. SelectWeapon takes a row, and row 0 gives weapon 9.
    c.CurUseWeapon = 7;                           // not on the armoury
    newShip()->SelectWeapon(0);                   // weapon 9
    EXPECT_FALSE(PartShown("NewCannon1", Frame));
    EXPECT_FALSE(PartShown("NewCannon1", Equipped));
    EXPECT_TRUE(PartShown("NewCannon0", Frame));
    EXPECT_TRUE(PartShown("NewCannon0", Equipped));
    EXPECT_EQ(c.CurUseWeapon, 9);
}

// Seven bases put weapon 3 and Ability2 on sale, but the last weapon needs eight. The count
// returns to 0 when the eighth is built, so it never reaches 8 and the items not yet owned lock
// again.
TEST_F(ShopPages, AfterTheEighthBaseEveryItemNotOwnedIsLockedAgain) {
    OpenShop("BaseA", 500, 7);
    EXPECT_TRUE(PartShown("NewCannon4", Buy));  // weapon 3
    EXPECT_TRUE(PartShown("Ability2", Buy));
    EXPECT_FALSE(PartShown("NewCannon6", Buy)) << "the weapon of base 8 is never for sale";
    Constant::Instance().buildData.buildIndex = 0;
    newShip()->gameObject()->SetActive(false);
    newShip()->gameObject()->SetActive(true);
    Step();
    // Rows 0 and 1 are left out because they hold the two starting weapons, which stay owned
    // whatever the base count.
    for (const char* card : {"NewCannon2", "NewCannon3", "NewCannon4", "NewCannon5", "NewCannon6", "Ability0",
                             "Ability1", "Ability2"}) {
        SCOPED_TRACE(card);
        EXPECT_FALSE(PartShown(card, Buy));
        EXPECT_TRUE(PartShown(card, Lock));
    }
}

// The step from 19 to 20 must reach the top for the armed forces alone. The plentiful gold shows
// that the missing button and arrow come from the level, not from a price out of reach.
TEST_F(ShopPages, TheArmedForcesAtTheirLastLevelShowMaxWhateverTheGold) {
    OpenShop("BaseB", 100000, 2);
    Constant& c = Constant::Instance();
    c.HasArmy = {0};
    c.CurArmedLevel = 19;
    newShip()->gameObject()->SetActive(false);
    newShip()->gameObject()->SetActive(true);
    Step();
    Click("Army0_Upgrade");
    EXPECT_EQ(c.CurArmedLevel, 20);
    EXPECT_EQ(c.CurTankLevel, 1);
    EXPECT_EQ(c.CurBomberLevel, 1);
    EXPECT_EQ(c.ammoDatas[0].PowerLevel, 1);
    EXPECT_EQ(LevelText("Army0"), "Max");
    EXPECT_FALSE(PartShown("Army0", Upgrade));
    EXPECT_FALSE(Sub("Army0", LevelGroup, 0)->activeSelf());
}
