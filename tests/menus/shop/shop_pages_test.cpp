// The weapon list and the armoury as a player meets them: card states, buying, upgrading on a card and in
// the upgrade panel, equipping, the new badge and the flash.
#include <gtest/gtest.h>

#include "tests/menus/shop/shop_fixture.h"

namespace {
enum Part { Unused, Background, Frame, Lock, Picture, Status, Upgrade, LevelGroup, Buy, Equipped, New, Flash };
}

class ShopPages : public ShopFixture {};

TEST_F(ShopPages, FirstVisitShowsTheTwoOwnedWeaponsAndTheLockedOnes) {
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
    for (int i = 1; i <= 8; ++i) {
        const std::string card = "Cannon" + std::to_string(i);
        SCOPED_TRACE(card);
        EXPECT_EQ(Status(card), "BUILD BASE " + std::to_string(i));
        EXPECT_TRUE(PartShown(card, Lock));
        EXPECT_FALSE(PartShown(card, Buy));
        EXPECT_FALSE(PartShown(card, New));
    }
    bool shipShown = false;
    for (const auto& e : events.of("screen")) shipShown |= e["name"] == "Ship" && e["shown"] == true;
    EXPECT_TRUE(shipShown);
}

TEST_F(ShopPages, BuyingAWeaponForSaleChargesItsPriceOnceAndEquipsIt) {
    OpenShop("Base", 3500, 3);
    Constant& c = Constant::Instance();
    c.ammoDatas[3].IsNew = true;
    ship()->gameObject()->SetActive(false);
    ship()->gameObject()->SetActive(true);  // the next visit refreshes the cards
    Step();
    EXPECT_TRUE(PartShown("Cannon3", Buy));
    EXPECT_EQ(BuyPrice("Cannon3"), "3500");
    EXPECT_TRUE(PartShown("Cannon3", New));
    EXPECT_EQ(Status("Cannon3"), "BUILD BASE 3");
    Click("Cannon3_Buy");
    EXPECT_FLOAT_EQ(prefGold(), 0);
    EXPECT_FLOAT_EQ(c.CurGoldNum, 0);
    EXPECT_EQ(c.HasWeapon, (std::vector<int>{0, 9, 3}));
    EXPECT_EQ(c.CurUseWeapon, 3);
    EXPECT_EQ(LastTip(), "Unlock successfully!");
    EXPECT_EQ(base->weaponBuilds, 1);
    EXPECT_TRUE(PartShown("Cannon3", Frame));
    EXPECT_TRUE(PartShown("Cannon3", Equipped));
    EXPECT_FALSE(PartShown("Cannon0", Frame));
    EXPECT_FALSE(PartShown("Cannon0", Equipped));
    EXPECT_FALSE(PartShown("Cannon3", Buy));
}

TEST_F(ShopPages, BuyingOneGoldShortChargesNothing) {
    OpenShop("Base", 3499, 3);
    Click("Cannon3_Buy");
    EXPECT_EQ(LastTip(), "Not Enough Funds!");
    EXPECT_FLOAT_EQ(prefGold(), 3499);
    EXPECT_EQ(Constant::Instance().HasWeapon, (std::vector<int>{0, 9}));
}
