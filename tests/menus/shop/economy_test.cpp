// The economy as one table across the shop's layers (cards, the upgrade panel, the start screen's power
// button, a won level and its doubling video): after every row the preferences equal the in-memory values
// and the saved record, and the gold and currency have moved by exactly the rewards minus the charges.
#include <gtest/gtest.h>

#include <functional>

#include "tests/menus/shop/shop_fixture.h"

namespace {
// Plays rows of shop and level actions through real button clicks and keeps a separate running
// total of gold and currency to compare with the game's. Run turns a row's Op into taps and waits,
// LevelNamed reads the level or count the row should have changed, and ExpectStored compares the
// preferences and the saved record with Constant. Rows of a sequence build on each other: gold,
// levels and the visible screen carry over, so their order matters. Each sequence starts from a
// reset run.
enum class Op { CardUp, CardBuy, PanelUp, PanelBuy, PowerUp, Win, Double };
using V = pf::VideoOutcome;

struct Row {
    Op op;
    const char* target;  // a card's name
    V video;
    float gold;          // literal change of the gold
    float currency;      // literal change of the currency
    const char* level;   // the level to check after the row ("" for none)
    int value;
};

struct Sequence {
    const char* variant;
    float gold;
    int buildIndex;
    std::vector<Row> rows;
};

// Power and range of a weapon are separate levels, and the plural names and "army" give the number
// of things owned, which is how a purchase shows. An unknown name gives -1, a value no row
// expects, so a misspelt one fails its row.
int LevelNamed(const std::string& name) {
    const Constant& c = Constant::Instance();
    if (name == "weapon0") return c.ammoDatas[0].PowerLevel;
    if (name == "range0") return c.ammoDatas[0].RangeLevel;
    if (name == "weapon3") return c.ammoDatas[3].PowerLevel;
    if (name == "bomber") return c.CurBomberLevel;
    if (name == "armed") return c.CurArmedLevel;
    if (name == "weapons") return static_cast<int>(c.HasWeapon.size());
    if (name == "abilities") return static_cast<int>(c.HasAbility.size());
    if (name == "army") return static_cast<int>(c.HasArmy.size());
    return -1;
}
}  // namespace

class Economy : public ShopFixture {
protected:
    // A variant shows one of two shop pages, and the first one found is used. ShowPage needs one
    // of them to exist.
    pf::GameObject* Page() const {
        if (ShipViewUI* s = ship()) return s->gameObject();
        return newShip() ? newShip()->gameObject() : nullptr;
    }
    void ShowPage(bool on) {
        if (on) {
            // The game-over screen left by a won level is put away before the shop comes back.
            if (pf::GameObject* over = Obj("Over")) over->SetActive(false);
        }
        Page()->SetActive(on);
        Step();
    }
    void Run(const Row& r) {
        // Set before the clicks, because the row's video reads its outcome from here; rows that
        // pay in gold are unaffected.
        sdk()->settings.video = r.video;
        switch (r.op) {
            case Op::CardUp:
                Click(std::string(r.target) + "_Upgrade");
                break;
            case Op::CardBuy:
                Click(std::string(r.target) + "_Buy");
                break;
            case Op::PanelUp:
                Click(r.target);
                Seconds(0.5f);
                // The half second before this lets the panel open, and the second after it lets a
                // video end before the panel closes.
                Click("btnUpgrade");
                Seconds(1.0f);
                Click("BtnClose");
                break;
            case Op::PanelBuy:
                Click(r.target);
                Seconds(0.5f);
                Click("btnBuy");
                Click("BtnClose");
                break;
            case Op::PowerUp:
                // The power button belongs to the start screen, so the shop page steps aside for
                // the tap and returns afterwards.
                ShowPage(false);
                Click("PowerBtn");
                Seconds(1.0f);
                ShowPage(true);
                break;
            case Op::Win:
                // The page stays hidden after a win: a shop row can follow only after a Double
                // row, which shows it again.
                ShowPage(false);
                Click("BtnStart");
                WinLevel();
                Seconds(2.6f);
                break;
            case Op::Double:
                Seconds(2.0f);
                Click("VideoBtn");
                Seconds(1.0f);
                ShowPage(true);
                break;
        }
        // A card's click has no wait of its own, so this is the time in which its video ends and
        // pays out.
        Seconds(0.7f);
    }
    void ExpectStored() const {
        const Constant& c = Constant::Instance();
        EXPECT_FLOAT_EQ(prefGold(), c.CurGoldNum);
        EXPECT_FLOAT_EQ(pf::PlayerPrefs::GetFloat("Currency", 0), c.CurrencyNumber);
        // The record must already exist here, so a first row that charges nothing still needs one
        // saved.
        const pf::Json record = pf::Json::parse(pf::PlayerPrefs::GetString("JsonData"));
        EXPECT_EQ(record["HasWeapon"].get<std::vector<int>>(), c.HasWeapon);
        EXPECT_EQ(record["HasAbility"].get<std::vector<int>>(), c.HasAbility);
        EXPECT_EQ(record["HasArmy"].get<std::vector<int>>(), c.HasArmy);
        EXPECT_EQ(record["CurUseWeapon"].get<int>(), c.CurUseWeapon);
        EXPECT_EQ(record["CurBomberLevel"].get<int>(), c.CurBomberLevel);
        EXPECT_EQ(record["CurArmedLevel"].get<int>(), c.CurArmedLevel);
        // Weapons 0 and 3 are the ones the rows upgrade.
        for (int id : {0, 3}) {
            EXPECT_EQ(record["ammoDatas"][id]["PowerLevel"].get<int>(), c.ammoDatas[id].PowerLevel);
            EXPECT_EQ(record["ammoDatas"][id]["RangeLevel"].get<int>(), c.ammoDatas[id].RangeLevel);
        }
    }
};

// In "Base" 3900 falls to 3730, 3540 and 3320, too little for weapon 3; the win and its double
// bring 3520, and the purchase leaves 20. A card raises only the power while the panel raises the
// range too, so range0 is 2 after both. When gold is short, a watched video pays for the upgrade
// and a closed or unavailable one changes nothing.
TEST_F(Economy, EveryRowMovesTheGoldByTheTablesAndTheRecordKeepsUp) {
    // Level 3 pays 100 gold and 55 currency; prices are 170, 190, 220 ... (weapons), 320, 340, 370 ...
    // (bomber and armed forces); weapon 3 costs 3500.
    const Sequence sequences[] = {
        {"Base", 3900, 3,
         {{Op::CardUp, "Cannon0", V::Watched, -170, 0, "weapon0", 2},
          {Op::PanelUp, "Cannon0", V::Watched, -190, 0, "range0", 2},
          {Op::PowerUp, "", V::Watched, -220, 0, "weapon0", 4},
          {Op::CardBuy, "Cannon3", V::Watched, 0, 0, "weapons", 2},  // 3320 is short of 3500
          {Op::Win, "", V::Watched, 100, 55, "", 0},
          {Op::Double, "", V::Watched, 100, 55, "", 0},
          {Op::CardBuy, "Cannon3", V::Watched, -3500, 0, "weapons", 3},
          // 20 gold: the card keeps the upgrade button its locked look hid, the panel offers the video.
          {Op::PanelUp, "Cannon3", V::Watched, 0, 0, "weapon3", 2},
          {Op::PanelUp, "Cannon3", V::Closed, 0, 0, "weapon3", 2},
          {Op::PanelUp, "Cannon3", V::Unavailable, 0, 0, "weapon3", 2}}},
        {"BaseC", 200, 0,
         {{Op::CardUp, "Cannon0", V::Watched, -170, 0, "weapon0", 2},
          {Op::CardUp, "Cannon0", V::Closed, 0, 0, "weapon0", 2},
          {Op::PanelUp, "Cannon0", V::Watched, 0, 0, "range0", 2},
          {Op::Win, "", V::Watched, 100, 55, "", 0},
          {Op::Double, "", V::Closed, 0, 0, "", 0}}},
        {"BaseA", 700, 2,
         {{Op::CardBuy, "Ability0", V::Watched, 0, 0, "abilities", 1},
          {Op::CardUp, "Ability0", V::Watched, -320, 0, "bomber", 2},
          {Op::PanelUp, "Ability0", V::Watched, -340, 0, "bomber", 3},
          {Op::CardUp, "Ability0", V::Watched, 0, 0, "bomber", 4},  // 40 gold: a watched video
          {Op::Win, "", V::Watched, 100, 55, "", 0}}},
        {"BaseB", 400, 2,
         {{Op::PanelBuy, "Army0", V::Watched, 0, 0, "army", 1},
          {Op::CardUp, "Army0", V::Watched, -320, 0, "armed", 2},
          {Op::CardUp, "Army0", V::Unavailable, 0, 0, "armed", 2},
          {Op::Win, "", V::Watched, 100, 55, "", 0},
          {Op::Double, "", V::Watched, 100, 55, "", 0}}},
    };
    for (const Sequence& seq : sequences) {
        SCOPED_TRACE(seq.variant);
        StartScene::ResetRun();
        OpenShop(seq.variant, seq.gold, seq.buildIndex);
        const Constant& c = Constant::Instance();
        // From here the totals move only by the rows' literal numbers, never by reading the game
        // again, so a wrong price cannot hide.
        float gold = seq.gold, currency = c.CurrencyNumber;
        for (size_t i = 0; i < seq.rows.size(); ++i) {
            const Row& r = seq.rows[i];
            SCOPED_TRACE("row " + std::to_string(i));
            Run(r);
            gold += r.gold;
            currency += r.currency;
            EXPECT_FLOAT_EQ(prefGold(), gold);
            EXPECT_FLOAT_EQ(c.CurrencyNumber, currency);
            // An empty name skips the level check, as in the Win and Double rows.
            if (*r.level) EXPECT_EQ(LevelNamed(r.level), r.value) << r.level;
            ExpectStored();
        }
    }
}
