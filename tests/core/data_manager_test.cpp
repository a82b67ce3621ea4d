/*
 * Plays out launches of the game against an in-memory or folder-backed preference store and checks
 * what DataManager loads into the Constant singleton and what it writes back. Most tests put a
 * record under the key JsonData, or let the first launch create one, then call Launch and compare
 * both the loaded fields and the stored text. The store outlives a launch while the singletons are
 * reset, so a second Launch in one test stands for closing and reopening the game. The cases run
 * from a plain round trip through truncated, damaged, incomplete and out-of-range records to the
 * static look-up helpers.
 */
#include <gtest/gtest.h>

#include "platform/android/android.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "tests/support/temp_dir.h"

namespace {

using Prefs = pf::PlayerPrefs;

// Builds the JSON text of a 60-entry level list: levels 1 to 30 under the first name, then 1 to 30
// again under the second. A level found in firstB or secondB gets a "b" after its name in that
// half only. With {12, 13} as firstB, the entry at position 11 is level 12 and is named "Task1b".
std::string LoopedText(const std::string& first, const std::string& second, std::vector<int> firstB = {},
                       std::vector<int> secondB = {}) {
    std::string out = "[";
    for (int half = 0; half < 2; ++half) {
        for (int lvl = 1; lvl <= 30; ++lvl) {
            const auto& marked = half == 0 ? firstB : secondB;
            const bool b = std::find(marked.begin(), marked.end(), lvl) != marked.end();
            // Only the opening bracket is there before the first entry, so this puts a comma
            // before each later one, including the first entry of the second half.
            if (out.size() > 1) out += ",";
            out += "{\"lvl\":" + std::to_string(lvl) + ",\"taskName\":\"" + (half == 0 ? first : second) +
                   (b ? "b" : "") + "\"}";
        }
    }
    return out + "]";
}

// The exact text that a first launch stores. One test compares it as a string, so key order,
// spacing and forms such as 0.0 and 200.0 count; other tests parse it and alter single fields. Of
// the ten ammo rows, just row 0 has IsNew false.
std::string FirstRunText() {
    std::string ammo = "[";
    for (int i = 0; i < 10; ++i) {
        if (i > 0) ammo += ",";
        ammo += "{\"Index\":" + std::to_string(i) +
                ",\"PowerLevel\":1,\"SpeedLevel\":1,\"AmmoLevel\":1,\"RangeLevel\":1,\"IsNew\":" +
                (i == 0 ? "false" : "true") + "}";
    }
    ammo += "]";
    return "{\"FirstGame\":0,\"HasWeapon\":[0,9],\"CurUseWeapon\":0,\"CurBomberLevel\":1,\"CurFighterLevel\":1,"
           "\"CurMissileLevel\":1,\"NoLoopLevel\":" +
           LoopedText("Task1", "Task2") + ",\"LoopEdLevel\":[],\"NoLoopLevel_A\":" + LoopedText("Task1a", "Task2a") +
           ",\"LoopEdLevel_A\":[],\"NoLoopLevel_B\":" + LoopedText("Task1", "Task2", {12, 13}, {11, 12, 13, 22}) +
           ",\"LoopEdLevel_B\":[],\"ExpLevel\":1,\"CurExp\":0.0,\"buildData\":{\"buildIndex\":0,\"houseName\":"
           "\"house1\",\"buildNeedCurrency\":200.0,\"buildProgress\":0.0,\"buildComplete\":[],\"houseIndex\":0},"
           "\"ammoDatas\":" +
           ammo +
           ",\"propData\":[],\"FirstBuild\":true,\"CurUseAbility\":0,\"HasAbility\":[],\"CurArmedLevel\":1,"
           "\"CurTankLevel\":1,\"CurAircraftLevel\":1,\"CurUseArmy\":0,\"HasArmy\":[]}";
}

// Gives each test fresh singletons and a new store without a folder. TearDown does the same again,
// so neither loaded progress nor a store opened on a temporary folder carries over into the next
// test.
class DataManagerTest : public testing::Test {
protected:
    void SetUp() override {
        Reset();
        Prefs::Use(std::make_shared<pf::PrefStore>());
    }
    void TearDown() override {
        Reset();
        Prefs::Use(std::make_shared<pf::PrefStore>());
    }
    // Clears the three singletons but leaves the preferences alone, which is what lets Launch find
    // the data an earlier launch saved.
    static void Reset() {
        DataManager::ResetForTests();
        Constant::ResetForTests();
        ConstantConfig::ResetForTests();
    }
    // A new launch over the same preference store.
    static Constant& Launch() {
        // Without this reset, values still in memory could pass for values read from the store.
        Reset();
        DataManager::Instance().InitLocalData();
        return Constant::Instance();
    }
    // Parses what was really written, so checks on it do not depend on the fields held in memory.
    static pf::Json StoredRecord() { return pf::Json::parse(Prefs::GetString("JsonData")); }
};

TEST_F(DataManagerTest, FirstRunWritesTheRecordKeyForKey) {
    // The capture has to exist before Launch, because the message is logged during loading.
    pf::LogCapture log;
    Constant& c = Launch();
    EXPECT_TRUE(log.contains("InitLocalData"));
    EXPECT_EQ(Prefs::GetString("JsonData"), FirstRunText());
    EXPECT_EQ(c.NoLoopLevel.size(), 60u);
    EXPECT_EQ(c.propData.size(), 4u);  // the record keeps its own empty list on the first run
    EXPECT_EQ(c.CurLevel, 1);
    EXPECT_EQ(c.CurGoldNum, 500.0f);
    EXPECT_EQ(c.CurrencyNumber, 0.0f);
    // The default of -1 tells a key that was never written from one stored as 0.
    EXPECT_EQ(Prefs::GetInt("Sound", -1), 1);
    EXPECT_EQ(Prefs::GetInt("Music", -1), 1);
    EXPECT_EQ(Prefs::GetInt("Haptics", -1), 1);  // not Android
    EXPECT_TRUE(c.IsOpenSound);
    EXPECT_TRUE(c.isOpenVibrate);

    // The looped lists are copies: playing them all leaves the built-in tables whole.
    c.NoLoopLevel.clear();
    EXPECT_EQ(c.fetchLevelData.size(), 60u);
}

TEST_F(DataManagerTest, VibrationStartsOffOnAndroid) {
    // The platform flag has to be set before Launch, since loading picks the default for Haptics.
    // It is not part of what the fixture resets, so it is put back at once to keep later tests off
    // Android.
    pf::SetIsAndroid(true);
    Constant& c = Launch();
    pf::SetIsAndroid(false);
    EXPECT_EQ(Prefs::GetInt("Haptics", -1), 0);
    EXPECT_FALSE(c.isOpenVibrate);
}

TEST_F(DataManagerTest, SettingsAreEchoedAndOnlyOneMeansOn) {
    struct Case {
        const char* key;
        int stored;
        bool on;
    };
    // The value 2 is the telling case: it stays 2 in the store, yet the setting reads as off, so
    // the test for "on" is equality with 1 and not "non-zero".
    for (const Case& k : {Case{"Sound", 0, false}, Case{"Sound", 1, true}, Case{"Haptics", 2, false},
                          Case{"Haptics", 0, false}, Case{"Haptics", 1, true}}) {
        SCOPED_TRACE(std::string(k.key) + "=" + std::to_string(k.stored));
        // A new store for each case keeps the key written by the previous case from being read
        // here.
        Prefs::Use(std::make_shared<pf::PrefStore>());
        Prefs::SetInt(k.key, k.stored);
        const Constant& c = Launch();
        EXPECT_EQ(Prefs::GetInt(k.key, -1), k.stored);
        EXPECT_EQ(std::string(k.key) == "Sound" ? c.IsOpenSound : c.isOpenVibrate, k.on);
    }
}

TEST_F(DataManagerTest, SecondLaunchRestoresEverySavedValue) {
    Constant& c = Launch();
    c.FirstGame = 5;
    c.HasWeapon.push_back(3);
    c.CurUseWeapon = 3;
    c.CurBomberLevel = 4;
    c.CurTankLevel = 3;
    // The entry has to be copied before the erase below removes it. The 60 levels then split into
    // 59 still to play and 1 played.
    c.LoopEdLevel.push_back(c.NoLoopLevel.front());
    c.NoLoopLevel.erase(c.NoLoopLevel.begin());
    c.ExpLevel = 3;
    // This and the one third below have no exact short decimal form. The later checks use plain
    // equality, so the saved text must carry enough digits to give back the very same float.
    c.CurExp = 12.3456f;
    c.buildData.buildIndex = 4;
    c.buildData.houseIndex = 2;
    c.buildData.buildComplete = {0, 1};
    c.buildData.buildProgress = 1.0f / 3.0f;
    c.buildData.buildNeedCurrency = 123.456f;
    c.buildData.houseName = "house3";
    c.ammoDatas[3].PowerLevel = 7;
    c.ammoDatas[3].IsNew = false;
    c.FirstBuild = false;
    c.HasAbility = {0, 2};
    c.CurUseAbility = 2;
    c.HasArmy = {1};
    c.CurUseArmy = 1;
    c.CurrencyNumber = 77.7f;
    DataManager::Instance().SaveData();
    pf::Json first = StoredRecord();
    // Currency has a preference key of its own and is not a field of the JsonData record.
    EXPECT_EQ(Prefs::GetFloat("Currency"), 77.7f);

    const Constant& d = Launch();
    EXPECT_EQ(d.FirstGame, 5);
    EXPECT_EQ(d.HasWeapon, (std::vector<int>{0, 9, 3}));
    EXPECT_EQ(d.CurUseWeapon, 3);
    EXPECT_EQ(d.NoLoopLevel.size(), 59u);
    ASSERT_EQ(d.LoopEdLevel.size(), 1u);
    EXPECT_EQ(d.LoopEdLevel[0].taskName, "Task1");
    EXPECT_EQ(d.CurExp, 12.3456f);
    // PastExp is not stored; loading sets it to the same value as CurExp.
    EXPECT_EQ(d.PastExp, 12.3456f);
    EXPECT_EQ(d.buildData.buildProgress, 1.0f / 3.0f);
    EXPECT_EQ(d.buildData.buildNeedCurrency, 123.456f);
    EXPECT_EQ(d.buildData.buildComplete, (std::vector<int>{0, 1}));
    EXPECT_EQ(d.ammoDatas[3].PowerLevel, 7);
    EXPECT_FALSE(d.FirstBuild);
    EXPECT_EQ(d.CurUseAbility, 2);
    EXPECT_EQ(d.CurUseArmy, 1);
    EXPECT_EQ(d.CurrencyNumber, 77.7f);
    EXPECT_EQ(d.propData.size(), 4u);

    // Saved again, the record is the same but for the counters that the second launch fills in.
    DataManager::Instance().SaveData();
    pf::Json second = StoredRecord();
    EXPECT_EQ(second["propData"].size(), 4u);
    first.erase("propData");
    second.erase("propData");
    EXPECT_EQ(first.dump(), second.dump());
}

TEST_F(DataManagerTest, InPlaceChangesReachTheNextSave) {
    // The changes below go straight into the fields through this reference, with no call that
    // tells DataManager about them, so a save has to read the current state of Constant.
    Constant& c = Launch();
    c.HasWeapon.push_back(4);
    c.buildData.buildProgress = 0.5f;
    c.CurrencyNumber = 12;
    // Despite its name this call also writes the weapons and the currency, as the checks below
    // show.
    DataManager::Instance().SaveBuildData();
    pf::Json saved = StoredRecord();
    EXPECT_EQ(saved["HasWeapon"].dump(), "[0,9,4]");
    EXPECT_EQ(saved["buildData"]["buildProgress"].get<float>(), 0.5f);
    EXPECT_EQ(Prefs::GetFloat("Currency"), 12.0f);

    // An exhausted list refilled with a new one is saved as such.
    c.NoLoopLevel.clear();
    DataManager::Instance().SaveData();
    EXPECT_TRUE(StoredRecord()["NoLoopLevel"].empty());
    c.NoLoopLevel = c.fetchLevelData;
    DataManager::Instance().SaveData();
    EXPECT_EQ(StoredRecord()["NoLoopLevel"].size(), 60u);
}

TEST_F(DataManagerTest, OlderRecordGainsMissingRows) {
    pf::Json record = pf::Json::parse(FirstRunText());
    // Keeps rows 0 to 6, as in a record written when there were only seven weapons.
    record["ammoDatas"].erase(record["ammoDatas"].begin() + 7, record["ammoDatas"].end());
    ASSERT_EQ(record["ammoDatas"].size(), 7u);
    Prefs::SetString("JsonData", record.dump());

    const Constant& c = Launch();
    ASSERT_EQ(c.ammoDatas.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(c.ammoDatas[i].Index, i);
        EXPECT_EQ(c.ammoDatas[i].PowerLevel, 1);
        // Rows 1 to 6 keep the true they were saved with. Rows 7 to 9 are added by loading and
        // have IsNew false, unlike the same rows in a first-run record.
        EXPECT_EQ(c.ammoDatas[i].IsNew, i >= 1 && i <= 6) << i;
    }
    DataManager::Instance().SaveData();
    EXPECT_EQ(StoredRecord()["ammoDatas"].size(), 10u);
}

TEST_F(DataManagerTest, UnreadableRecordStartsAnewAndKeepsLevelAndGold) {
    const std::string full = FirstRunText();
    // Being valid JSON is not enough: an array, null or a string parses well but is not an object,
    // and is handled like the half record and the plain words.
    for (const std::string& text : {full.substr(0, full.size() / 2), std::string("not json"), std::string("[1,2]"),
                                    std::string("null"), std::string("\"text\""), std::string()}) {
        SCOPED_TRACE(text.substr(0, 40));
        Prefs::Use(std::make_shared<pf::PrefStore>());
        Prefs::SetString("JsonData", text);
        // Level and Gold live under their own keys, so they outlast the loss of the record.
        Prefs::SetInt("Level", 5);
        Prefs::SetFloat("Gold", 1234);
        pf::LogCapture log;
        const Constant& c = Launch();
        EXPECT_TRUE(log.contains("JsonData could not be read"));
        EXPECT_EQ(DataManager::Instance().corruptRecord(), text);
        // This store has no folder to put a file in, so the bad text is kept in memory alone and
        // the path stays empty.
        EXPECT_TRUE(DataManager::Instance().corruptRecordPath().empty());
        // Launch writes the fresh record by itself; no SaveData call comes before this check.
        EXPECT_EQ(Prefs::GetString("JsonData"), full);
        EXPECT_EQ(c.HasWeapon, (std::vector<int>{0, 9}));
        EXPECT_EQ(c.NoLoopLevel.size(), 60u);
        EXPECT_EQ(c.CurLevel, 5);
        EXPECT_EQ(c.CurGoldNum, 1234.0f);
    }
}

TEST_F(DataManagerTest, UnreadableRecordIsKeptBesideTheStoreFile) {
    testing_support::TempDir dir;
    // The second round opens the same folder, where the first kept file already lies. It must get
    // number 2 rather than replace number 1.
    for (int n = 1; n <= 2; ++n) {
        Prefs::Use(std::make_shared<pf::PrefStore>(dir.path()));
        // The missing closing brace makes the record unreadable, and n makes the two texts differ,
        // so the content check shows which round a file came from.
        const std::string text = "{\"FirstGame\":" + std::to_string(n);
        Prefs::SetString("JsonData", text);
        Launch();
        // Writes the store out to its folder, so that the new PrefStore opened after the loop has
        // a file to read.
        Prefs::Save();
        const std::string kept = dir.path() + "/JsonData.corrupt-" + std::to_string(n) + ".json";
        EXPECT_EQ(DataManager::Instance().corruptRecordPath(), kept);
        std::ifstream in(kept);
        std::stringstream content;
        content << in.rdbuf();
        EXPECT_EQ(content.str(), text);
    }
    // The store itself holds a readable record again.
    Prefs::Use(std::make_shared<pf::PrefStore>(dir.path()));
    EXPECT_EQ(Prefs::GetString("JsonData"), FirstRunText());
}

// One damaged element costs only itself: the rest of its list and of the record are the player's own.
TEST_F(DataManagerTest, DamagedElementsAreMendedOneByOneAndTheRecordIsKept) {
    testing_support::TempDir dir;
    Prefs::Use(std::make_shared<pf::PrefStore>(dir.path()));
    pf::Json r = pf::Json::parse(FirstRunText());
    // The null at position 1 and the 2.5 at position 4 are dropped, while 3.0 counts as the whole
    // number 3, which leaves {0, 3, 9}. The log names positions in the damaged list, hence
    // HasWeapon[4] and not a shifted number.
    r["HasWeapon"] = pf::Json::parse("[0, null, 3.0, 9, 2.5]");
    r["ammoDatas"][1]["PowerLevel"] = 2;
    r["ammoDatas"][2] = nullptr;
    r["ammoDatas"][3]["PowerLevel"] = 4.0;  // some writers save whole numbers as floats
    // A number in quotes is not converted: SpeedLevel falls back to 1, and the rest of row 4 is
    // kept.
    r["ammoDatas"][4]["SpeedLevel"] = "3";
    r["CurUseWeapon"] = 3.0;
    r["ExpLevel"] = true;
    // A damaged level entry is dropped without a replacement, giving 59 entries, whereas the null
    // ammo row above is replaced because rows are found by position.
    r["NoLoopLevel"][5] = nullptr;
    const std::string text = r.dump();
    Prefs::SetString("JsonData", text);
    pf::LogCapture log;
    const Constant& c = Launch();

    EXPECT_EQ(c.HasWeapon, (std::vector<int>{0, 3, 9}));
    EXPECT_EQ(c.CurUseWeapon, 3);
    ASSERT_EQ(c.ammoDatas.size(), 10u);
    EXPECT_EQ(c.ammoDatas[1].PowerLevel, 2);
    EXPECT_EQ(c.ammoDatas[2].Index, 2);  // a fresh row in its place, at level 1
    EXPECT_EQ(c.ammoDatas[2].PowerLevel, 1);
    EXPECT_EQ(c.ammoDatas[3].PowerLevel, 4);
    EXPECT_EQ(c.ammoDatas[4].SpeedLevel, 1);
    EXPECT_EQ(c.ExpLevel, 1);
    EXPECT_EQ(c.NoLoopLevel.size(), 59u);
    for (const char* field : {"HasWeapon[1]", "HasWeapon[4]", "ammoDatas[2]", "ammoDatas[4].SpeedLevel", "ExpLevel",
                              "NoLoopLevel[5]"})
        EXPECT_TRUE(log.contains(std::string("JsonData field ") + field + " could not be read")) << field;
    // 3.0 is a valid way to write 3, so it must not be reported as damage.
    EXPECT_FALSE(log.contains("CurUseWeapon"));
    EXPECT_FALSE(log.contains("progress starts anew"));

    // The damaged record is kept beside the store before the next save overwrites it.
    const std::string kept = dir.path() + "/JsonData.corrupt-1.json";
    EXPECT_EQ(DataManager::Instance().corruptRecordPath(), kept);
    std::ifstream in(kept);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), text);
    DataManager::Instance().SaveData();
    const pf::Json saved = StoredRecord();
    EXPECT_EQ(saved["HasWeapon"], pf::Json::parse("[0, 3, 9]"));
    EXPECT_EQ(saved["ammoDatas"][3]["PowerLevel"], 4);
}

TEST_F(DataManagerTest, OutOfRangeValuesAreBroughtBackIntoTheTables) {
    pf::Json r = pf::Json::parse(FirstRunText());
    // Too large an index is lowered to the last valid one, here 7, and not set back to 0.
    r["buildData"]["buildIndex"] = 99;
    r["buildData"]["houseIndex"] = 9;
    // The last base has houses 0 to 4, so 7 and -1 are removed and just 0 remains.
    r["buildData"]["buildComplete"] = {0, 7, -1};
    // The row's position decides which weapon it belongs to, so the stored Index 5 becomes 2.
    // Levels below 1 are raised to 1, and 999 is lowered to the weapon's top level of 30.
    r["ammoDatas"][2] =
        pf::Json::object({{"Index", 5}, {"PowerLevel", 0}, {"SpeedLevel", 999}, {"AmmoLevel", -3}, {"RangeLevel", 0}});
    // An eleventh row has no weapon to belong to and is cut off, which brings the list back to
    // ten.
    r["ammoDatas"].push_back(r["ammoDatas"][0]);
    // Unknown ids go first, leaving {3}. The equipped weapon 42 is then not owned, so the choice
    // moves to 3. Abilities follow the same path from {7, 1} to 1.
    r["HasWeapon"] = {3, 42, -1};
    r["CurUseWeapon"] = 42;
    r["HasAbility"] = {7, 1};
    r["CurUseAbility"] = 7;
    // No known army is left here, so the list ends up empty and CurUseArmy becomes 0.
    r["HasArmy"] = {5};
    r["CurUseArmy"] = 5;
    r["CurBomberLevel"] = 0;
    r["CurFighterLevel"] = 500;
    r["ExpLevel"] = 99;
    // Level numbers run from 1 to 30. The entries with 0 and 31 are removed, so the list of 62 is
    // back at 60, and the 45 below leaves LoopEdLevel empty.
    r["NoLoopLevel"].insert(r["NoLoopLevel"].begin(), pf::Json::object({{"lvl", 0}, {"taskName", "Task1"}}));
    r["NoLoopLevel"].push_back(pf::Json::object({{"lvl", 31}, {"taskName", "Task1"}}));
    r["LoopEdLevel"] = pf::Json::array();
    r["LoopEdLevel"].push_back(pf::Json::object({{"lvl", 45}, {"taskName", "Task2"}}));
    Prefs::SetString("JsonData", r.dump());
    Prefs::SetInt("Level", -5);

    const Constant& c = Launch();
    EXPECT_EQ(c.buildData.buildIndex, 7);
    EXPECT_EQ(c.buildData.houseIndex, 4);  // the last base has five houses
    EXPECT_EQ(c.buildData.buildComplete, (std::vector<int>{0}));
    ASSERT_EQ(c.ammoDatas.size(), 10u);
    const AmmoData& a = c.ammoDatas[2];
    EXPECT_EQ(a.Index, 2);
    EXPECT_EQ(a.PowerLevel, 1);
    EXPECT_EQ(a.SpeedLevel, 30);  // weapon 2 has 30 levels
    EXPECT_EQ(a.AmmoLevel, 1);
    EXPECT_EQ(a.RangeLevel, 1);
    EXPECT_EQ(c.HasWeapon, (std::vector<int>{3}));
    EXPECT_EQ(c.CurUseWeapon, 3);
    EXPECT_EQ(c.HasAbility, (std::vector<int>{1}));
    EXPECT_EQ(c.CurUseAbility, 1);
    EXPECT_TRUE(c.HasArmy.empty());
    EXPECT_EQ(c.CurUseArmy, 0);
    EXPECT_EQ(c.CurBomberLevel, 1);
    EXPECT_EQ(c.CurFighterLevel, 50);
    EXPECT_EQ(c.ExpLevel, 21);
    EXPECT_EQ(c.NoLoopLevel.size(), 60u);
    EXPECT_TRUE(c.LoopEdLevel.empty());
    EXPECT_EQ(c.CurLevel, 1);
    // The corrected level is also written back to the store during loading.
    EXPECT_EQ(Prefs::GetInt("Level"), 1);
    EXPECT_EQ(c.buildConfigData[c.buildData.buildIndex].buildScene, "BaseMap8");
}

TEST_F(DataManagerTest, MissingFieldsTakeFirstRunValues) {
    Prefs::SetString("JsonData", R"({"CurUseWeapon":9,"ExpLevel":4,"HasArmy":[2],"unknown":1})");
    const Constant& c = Launch();
    EXPECT_EQ(c.CurUseWeapon, 9);
    EXPECT_EQ(c.ExpLevel, 4);
    EXPECT_EQ(c.HasArmy, (std::vector<int>{2}));
    EXPECT_EQ(c.CurUseArmy, 2);  // equipped falls back to the one owned
    EXPECT_EQ(c.HasWeapon, (std::vector<int>{0, 9}));
    EXPECT_EQ(c.NoLoopLevel_B.size(), 60u);
    // Position 11 holds level 12, the first level of the first half that carries the "b".
    EXPECT_EQ(c.NoLoopLevel_B[11].taskName, "Task1b");
    EXPECT_EQ(c.buildData.houseName, "house1");
    EXPECT_EQ(c.buildData.buildNeedCurrency, 200.0f);
    EXPECT_TRUE(c.FirstBuild);
    EXPECT_EQ(c.CurAircraftLevel, 1);
    ASSERT_EQ(c.ammoDatas.size(), 10u);
    // With no ammoDatas at all the first-run rows are used, so row 5 is new. This differs from a
    // list that is merely too short, where the added rows have IsNew false.
    EXPECT_TRUE(c.ammoDatas[5].IsNew);

    // No owned weapon left after the unknown ids go: the two owned from the start.
    Prefs::SetString("JsonData", R"({"HasWeapon":[42],"CurUseWeapon":42})");
    const Constant& d = Launch();
    EXPECT_EQ(d.HasWeapon, (std::vector<int>{0, 9}));
    EXPECT_EQ(d.CurUseWeapon, 0);
}

// The look-ups return a position in the given table, not an id, and give 1 when the id is absent.
// A result of 1 can therefore also be a real match, and for an empty table it is no usable
// position.
TEST_F(DataManagerTest, LookUpsFallBackToPositionOne) {
    const Constant& c = Constant::Instance();
    const ConstantConfig& cfg = ConstantConfig::Instance();
    EXPECT_EQ(DataManager::GetWeaponIndex(cfg.weaponDatasA, 9), 0);
    // Ids and positions differ in weaponDatasA: id 9 stands at position 0 and id 5 at position 6.
    // Id 7 is absent, so it yields position 1, which belongs to id 0.
    EXPECT_EQ(DataManager::GetWeaponIndex(cfg.weaponDatasA, 5), 6);
    EXPECT_EQ(DataManager::GetWeaponIndex(cfg.weaponDatasA, 7), 1);
    EXPECT_EQ(cfg.weaponDatasA[DataManager::GetWeaponIndex(cfg.weaponDatasA, 7)].Index, 0);
    EXPECT_EQ(DataManager::GetWeaponIndex(c.weaponData, 9), 9);
    EXPECT_EQ(DataManager::GetWeaponIndex({}, 0), 1);
    EXPECT_EQ(DataManager::GetAbilityIndex(cfg.abilityData, 2), 2);
    EXPECT_EQ(DataManager::GetAbilityIndex(cfg.abilityData, 3), 1);
    EXPECT_EQ(DataManager::GetAbilityIndex({}, 0), 1);
    EXPECT_EQ(DataManager::GetArmyIndex(cfg.armyData, 0), 0);
    EXPECT_EQ(DataManager::GetArmyIndex(cfg.armyData, -1), 1);

    EXPECT_TRUE(DataManager::IsHasWeapon(c.HasWeapon, 9));
    EXPECT_FALSE(DataManager::IsHasWeapon(c.HasWeapon, 1));
    EXPECT_FALSE(DataManager::IsHasAbility({}, 0));
    EXPECT_TRUE(DataManager::IsHasAbility({2, 0}, 0));
    EXPECT_TRUE(DataManager::IsHasArmy({1}, 1));
    EXPECT_FALSE(DataManager::IsHasArmy({1}, 2));
}

}  // namespace
