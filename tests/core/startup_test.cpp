// Start-up through the headless driver: the first scene, the loading scene, the remote A-B answer or the
// 15 s fallback, and the first playable scene.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "core/constant.h"
#include "platform/driver/driver.h"
#include "platform/json.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "tests/support/temp_dir.h"

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// Returns the whole file as text; a file that cannot be opened gives an empty string, not an
// error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The game's own start-up scenes and build list, with bare level and base scenes: what is tested here is the
// way to them, not what they hold.
const testing_support::TempDir& StartUpAssets() {
    // Built on the first call and then shared by the later tests of the process, which only read
    // it.
    static testing_support::TempDir dir;
    static bool written = false;
    if (!written) {
        written = true;
        const std::string real = std::string(ARTILLERY_SOURCE_DIR) + "/assets/";
        // The build list and the two start-up scenes are copied from the source tree, so changes
        // to the real files are tested here too.
        for (const char* f : {"build.json", "Scenes/Start.json", "Scenes/Load.json"}) dir.Write(f, ReadFile(real + f));
        for (const char* scene : {"Lv1", "Lv2", "Lv3", "BaseMap1", "BaseMap2", "BaseMap3", "BaseMap4", "BaseMap5",
                                  "BaseMap6", "BaseMap7", "BaseMap8"})
            dir.Write(std::string("Scenes/") + scene + ".json", R"({"objects": []})");
    }
    return dir;
}

// One run of the game, started in the constructor and stepped by RunTo. What happened is read back
// from the driver's event list, so keepEvents has to be set before the start.
class Launch {
public:
    Launch(const std::string& dataDir, Options extra) {
        pf::RunSettings s;
        s.headless = true;
        s.keepEvents = true;
        s.assetsDir = StartUpAssets().path();
        // An empty folder name means preferences held in memory, for tests that leave nothing for
        // a later launch.
        if (dataDir.empty()) s.memoryPrefs = true;
        else s.dataDir = dataDir;
        s.extra = std::move(extra);
        driver = std::make_unique<pf::Driver>(s);
        std::string error;
        started = driver->Start(error);
        // A constructor cannot use the ASSERT macros, so a failed start is recorded here and the
        // started flag keeps RunTo from stepping the driver.
        EXPECT_TRUE(started) << error;
    }
    // The argument is a point on the engine's clock, not a duration, so calls with rising values
    // continue the same run. The small tolerance prevents one extra frame when the summed frame
    // times end just below the target. The loop also ends when Frame returns false.
    void RunTo(float seconds) {
        while (started && driver->engine().time() < seconds - 1e-4f && driver->Frame()) {
        }
    }
    std::vector<std::string> Scenes() const {
        std::vector<std::string> out;
        for (const auto& e : driver->events())
            if (e["type"] == "scene") out.push_back(e["name"].get<std::string>());
        return out;
    }
    // Gives the time of the first entry into the scene, or -1 if it was never entered, which no
    // check for a real time can mistake for a match.
    float SceneTime(const std::string& name) const {
        for (const auto& e : driver->events())
            if (e["type"] == "scene" && e["name"] == name) return e["t"].get<float>();
        return -1;
    }
    std::vector<std::string> Toasts() const {
        std::vector<std::string> out;
        for (const auto& e : driver->events())
            if (e["type"] == "toast") out.push_back(e["text"].get<std::string>());
        return out;
    }
    std::unique_ptr<pf::Driver> driver;
    bool started = false;
};

// A stored store as a previous launch would leave it.
void Store(const std::string& dir, const std::function<void(pf::PrefStore&)>& fill) {
    // Committed to disk before the caller starts a launch on the same folder, because the launch
    // reads its own store from there.
    pf::PrefStore store(dir);
    fill(store);
    // A failed assertion leaves this helper only; the calling test is marked as failed but carries
    // on.
    ASSERT_TRUE(store.Commit());
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(StartUp, FirstLaunchWithGroupCPlaysBaseCAndEntersLevelOne) {
    testing_support::TempDir dir;
    // The SDK answers after 2 s, which is why the first level is expected at 2.0 s and not at the
    // 15 s fallback. One timing value is sent along with the group, so it replaces the record's
    // value while the interval keeps its own.
    Launch run(dir.path(), {{"--sdk-init", "2"}, {"--remote", "abTest=Group C"}, {"--remote", "newUserShowAdTime=99"}});
    run.RunTo(3);
    EXPECT_EQ(run.Scenes(), (Strings{"Start", "Load", "Lv1"}));
    EXPECT_NEAR(run.SceneTime("Lv1"), 2.0f, 0.05f);
    const Constant& c = Constant::Instance();
    EXPECT_EQ(c.ABVersion, "BaseC");
    EXPECT_EQ(c.ABTest, "Group C");
    EXPECT_EQ(c.ShowInterstTime, 99);
    EXPECT_EQ(c.ShowInterstInterval, 32);  // the record's own default
    // Counts launches, so a store without a record gives 1.
    EXPECT_EQ(c.FirstGame, 1);
    ASSERT_EQ(c.AllWeaponAttribute.size(), 10u);
    // Lists are gathered by position: index 9 holds the steps of the tenth weapon.
    EXPECT_EQ(c.AllWeaponAttribute[9].size(), c.WeaponAttribute_10.size());
    // The chosen variant is written back, so a later launch finds it as its stored variant.
    EXPECT_EQ(pf::PlayerPrefs::GetString("ABTestVersion"), "BaseC");
    EXPECT_EQ(run.Toasts(), Strings{"Group C"});
    EXPECT_EQ(pf::Application::targetFrameRate(), 60);
}

TEST(StartUp, StoredVariantStaysWhileGroupARemapsTheEquippedWeapon) {
    testing_support::TempDir dir;
    Store(dir.path(), [](pf::PrefStore& p) {
        p.SetString("ABTestVersion", "BaseC");
        // Weapon 7 is owned and equipped, but the smaller weapon table for this group holds the
        // ids 9 and 0 to 5, so the equipped weapon falls back to 0.
        p.SetString("JsonData", R"({"FirstGame":3,"HasWeapon":[0,9,7],"CurUseWeapon":7})");
    });
    Launch run(dir.path(), {{"--sdk-init", "0"}, {"--remote", "abTest=Group A"}});
    run.RunTo(0.5f);
    EXPECT_EQ(run.Scenes(), (Strings{"Start", "Load", "Lv1"}));
    const Constant& c = Constant::Instance();
    // The stored variant wins over the one the remote group would give, while the weapon check
    // still follows the remote group.
    EXPECT_EQ(c.ABVersion, "BaseC");
    EXPECT_EQ(c.CurUseWeapon, 0);
    EXPECT_EQ(c.FirstGame, 4);
    // The corrected weapon and the raised launch count must also be in the saved text, or the next
    // launch would start from the old values.
    pf::Json saved = pf::Json::parse(pf::PlayerPrefs::GetString("JsonData"));
    EXPECT_EQ(saved["CurUseWeapon"], 0);
    EXPECT_EQ(saved["FirstGame"], 4);
    EXPECT_EQ(saved["HasWeapon"], pf::Json::parse("[0,9,7]"));  // ownership is kept
}

TEST(StartUp, GroupBKeepsAWeaponItsTableHolds) {
    testing_support::TempDir dir;
    // No variant is stored here, so the group decides it; id 3 is in the group's table and
    // therefore stays equipped.
    Store(dir.path(), [](pf::PrefStore& p) { p.SetString("JsonData", R"({"HasWeapon":[0,9,3],"CurUseWeapon":3})"); });
    Launch run(dir.path(), {{"--sdk-init", "0"}, {"--remote", "abTest=Group B"}});
    run.RunTo(0.5f);
    EXPECT_EQ(Constant::Instance().ABVersion, "BaseB");
    EXPECT_EQ(Constant::Instance().CurUseWeapon, 3);
}

TEST(StartUp, TheSavedLevelChoosesTheFirstScene) {
    struct Case {
        int level;
        int buildIndex;
        const char* scene;
    };
    // Levels 1 to 3 have scenes of their own and ignore the base index, as level 3 with base 5
    // shows. From level 4 on the zero-based index picks the map, so 2 gives BaseMap3. Values out
    // of range are pulled to the nearest end: level 0 plays Lv1 and base 99 plays BaseMap8.
    const Case cases[] = {{1, 0, "Lv1"}, {3, 5, "Lv3"}, {4, 0, "BaseMap1"}, {4, 2, "BaseMap3"}, {12, 7, "BaseMap8"},
                          {0, 0, "Lv1"}, {9, 99, "BaseMap8"}};
    for (const Case& k : cases) {
        testing_support::TempDir dir;
        Store(dir.path(), [&](pf::PrefStore& p) {
            p.SetInt("Level", k.level);
            // The record holds a single field; the others keep their defaults when it is read.
            p.SetString("JsonData", "{\"buildData\":{\"buildIndex\":" + std::to_string(k.buildIndex) + "}}");
        });
        Launch run(dir.path(), {{"--sdk-init", "0"}, {"--remote", "abTest=Group D"}});
        run.RunTo(0.5f);
        EXPECT_EQ(run.Scenes(), (Strings{"Start", "Load", k.scene})) << "Level " << k.level << " base " << k.buildIndex;
    }
}

TEST(StartUp, WithoutAnAnswerBaseDIsPlayedAfter15sAndALateAnswerSwitchesWithoutReload) {
    testing_support::TempDir dir;
    Store(dir.path(), [](pf::PrefStore& p) { p.SetString("ABTestVersion", "BaseA"); });
    // The answer comes at 20 s, five seconds after the fallback has already chosen a variant and
    // entered the level.
    Launch run(dir.path(), {{"--sdk-init", "20"}, {"--remote", "abTest=Group B"}});
    // Just short of the limit, so the loading scene must still be the last one entered.
    run.RunTo(14.9f);
    EXPECT_EQ(run.Scenes(), (Strings{"Start", "Load"}));
    run.RunTo(15.2f);
    EXPECT_EQ(run.Scenes(), (Strings{"Start", "Load", "Lv1"}));
    EXPECT_NEAR(run.SceneTime("Lv1"), 15.05f, 0.05f);
    // The fallback ignores the stored BaseA for now; that variant returns once the answer arrives.
    EXPECT_EQ(Constant::Instance().ABVersion, "BaseD");
    EXPECT_EQ(Constant::Instance().ShowInterstTime, 300);  // Constant's own timing
    // One second past the late answer: variant and timing change in place, and the unchanged scene
    // list proves that the level was not loaded again.
    run.RunTo(21);
    EXPECT_EQ(run.Scenes(), (Strings{"Start", "Load", "Lv1"}));
    EXPECT_EQ(Constant::Instance().ABVersion, "BaseA");
    EXPECT_EQ(Constant::Instance().ShowInterstTime, 320);
    EXPECT_EQ(run.Toasts(), Strings{"Group B"});
}

TEST(StartUp, NeverInitialisingStillEntersOnce) {
    Launch run("", {{"--sdk-init", "never"}});
    run.RunTo(40);
    EXPECT_EQ(run.Scenes(), (Strings{"Start", "Load", "Lv1"}));
    EXPECT_EQ(Constant::Instance().ABVersion, "BaseD");
    // A variant played for want of an answer is not stored, so a later launch is still free to
    // take one.
    EXPECT_FALSE(pf::PlayerPrefs::HasKey("ABTestVersion"));
}

TEST(StartUp, GroupTextsOtherThanTheFourGiveBase) {
    // The group text is compared exactly: letter case, an unknown letter and a trailing space each
    // lead to Base, while ABTest keeps the text as received.
    for (const char* group : {"group a", "None", "Group E", "Group A "}) {
        Launch run("", {{"--sdk-init", "0"}, {"--remote", std::string("abTest=") + group}});
        run.RunTo(0.5f);
        const Constant& c = Constant::Instance();
        EXPECT_EQ(c.ABVersion, "Base") << group;
        EXPECT_EQ(c.ABTest, group);
        EXPECT_EQ(c.ShowInterstInterval, 30);
        EXPECT_EQ(c.ShowInterstTime, 300);
        EXPECT_EQ(c.ShowInterstLevel, 5);
        EXPECT_EQ(c.ReduceCurrencyScale, 0.5f);
        EXPECT_EQ(pf::PlayerPrefs::GetString("ABTestVersion"), "Base");
    }
}

TEST(StartUp, NoRemoteValueIsGroupNone) {
    Launch run("", {{"--sdk-init", "0"}});
    run.RunTo(0.5f);
    EXPECT_EQ(Constant::Instance().ABTest, "None");
    EXPECT_EQ(Constant::Instance().ABVersion, "Base");
    EXPECT_EQ(run.Toasts(), Strings{"None"});
}

TEST(StartUp, EachRunIsAFreshLaunch) {
    testing_support::TempDir dir;
    for (int launch = 1; launch <= 3; ++launch) {
        // Each run is destroyed at the end of its loop pass, before the next one opens the same
        // folder. The count can reach 3 only if it is saved by one launch and read by the next.
        Launch run(dir.path(), {{"--sdk-init", "0"}, {"--remote", "abTest=Group C"}});
        run.RunTo(0.5f);
        EXPECT_EQ(run.Scenes(), (Strings{"Start", "Load", "Lv1"}));
        EXPECT_EQ(Constant::Instance().FirstGame, launch);
    }
}

// A damaged save (cut short by a crash, edited by hand, or from values no table has) still starts the game
// and gives a level that sets up and takes a shot, with the real scenes.
TEST(StartUp, DamagedSavesStillReachAPlayableLevel) {
    // A real launch writes the record that is cut short below. The lambda ends that launch and its
    // folder before the cases begin.
    const std::string full = [] {
        testing_support::TempDir first;
        Launch run(first.path(), {{"--sdk-init", "0"}});
        run.RunTo(0.1f);
        return pf::PlayerPrefs::GetString("JsonData");
    }();
    // Makes sure that the third taken below is a real piece of a record and not a few characters.
    ASSERT_GT(full.size(), 1000u);
    struct Case {
        const char* what;
        std::string record;
        int level;
        const char* scene;
        const char* script;  // level 2 waits behind its start screen
    };
    const char* fire = "at 1 fire\n";
    // Three kinds of damage: text that stops in the middle and does not parse, valid JSON that is
    // not an object, and a proper object whose numbers lie outside the tables, such as weapon 42
    // where ten weapons exist.
    const Case cases[] = {
        {"cut short", full.substr(0, full.size() / 3), 2, "Lv2", "at 1 click BtnStart\nat 2 fire\n"},
        {"not a record", "[1,2,3]", 1, "Lv1", fire},
        {"values beyond the tables",
         R"({"HasWeapon":[42,-1],"CurUseWeapon":42,"ExpLevel":99,"CurExp":-5,
             "ammoDatas":[{"Index":7,"PowerLevel":999,"SpeedLevel":0,"AmmoLevel":-3,"RangeLevel":0}],
             "NoLoopLevel":[{"lvl":77,"taskName":"Nowhere"}],"LoopEdLevel":[{"lvl":0,"taskName":"Task1"}],
             "buildData":{"buildIndex":-4,"houseIndex":50,"buildComplete":[9,-9]}})",
         -3, "Lv1", fire},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        testing_support::TempDir dir;
        Store(dir.path(), [&](pf::PrefStore& p) {
            p.SetString("JsonData", k.record);
            p.SetInt("Level", k.level);
        });
        pf::RunSettings s;
        s.headless = true;
        s.keepEvents = true;
        s.dataDir = dir.path();
        // Unlike the other tests, this one needs the full scenes, since a shot cannot be fired in
        // an empty level.
        s.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
        s.extra = {{"--sdk-init", "0"}};
        s.scriptText = k.script;
        // Leaves at least a second after the last scripted shot, which comes at 2 s at the latest.
        s.seconds = 3;
        pf::Driver d(s);
        ASSERT_EQ(d.Run(), 0) << d.failure();
        std::vector<std::string> scenes;
        int units = 0, shots = 0, errors = 0;
        for (const auto& e : d.events()) {
            if (e["type"] == "scene") scenes.push_back(e["name"]);
            // A comparison adds 1 when true and 0 when false.
            units += e["type"] == "units";
            shots += e["type"] == "shot";
            // The level is read after the type has matched, because other events need not have
            // that field.
            errors += e["type"] == "log" && e["level"] == "error";
        }
        EXPECT_EQ(scenes, (Strings{"Start", "Load", k.scene}));
        // Exactly one event of this type means that the level set itself up, and did so once.
        EXPECT_EQ(units, 1);
        EXPECT_EQ(shots, 1);
        EXPECT_EQ(errors, 0);
        // What the next launch reads is a whole record again.
        pf::PrefStore after(dir.path());
        EXPECT_TRUE(pf::Json::accept(after.GetString("JsonData")));
    }
}

// --scene plays on the saved progress, read as the start-up reads it (today's level, gold, the record), with
// counters stored at the int's limits brought back to where one more step cannot overflow.
TEST(StartUp, ASceneStartedDirectlyReadsTheSavedProgress) {
    struct Case {
        int storedLevel;
        int storedLaunches;
        int level;
        // A stored launch count of 5 becomes 6. The largest int is first cut to 1000000000 and
        // then raised to 1000000001, and -7 is raised to 0 and then to 1. Levels are kept between
        // 1 and 1000000 without a step. The smallest int is written as a subtraction because its
        // digits alone do not fit an int.
        int launches;
    } cases[] = {{3, 5, 3, 6}, {2147483647, 2147483647, 1000000, 1000000001}, {-2147483647 - 1, -7, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.storedLevel);
        testing_support::TempDir dir;
        Store(dir.path(), [&](pf::PrefStore& p) {
            p.SetInt("Level", k.storedLevel);
            p.SetFloat("Gold", 1234);
            p.SetString("JsonData", R"({"FirstGame":)" + std::to_string(k.storedLaunches) + "}");
        });
        pf::RunSettings s;
        s.headless = true;
        s.dataDir = dir.path();
        s.assetsDir = StartUpAssets().path();
        // Naming the scene skips the start-up scenes, so this run proves that the progress is
        // loaded without them.
        s.scene = "Lv2";
        s.frames = 2;
        pf::Driver d(s);
        ASSERT_EQ(d.Run(), 0) << d.failure();
        const Constant& c = Constant::Instance();
        EXPECT_EQ(c.CurLevel, k.level);
        EXPECT_EQ(c.CurGoldNum, 1234);
        EXPECT_EQ(c.FirstGame, k.launches);
        // A new store reads from disk, which shows that the corrected level was saved and not just
        // held in memory.
        pf::PrefStore after(dir.path());
        EXPECT_EQ(after.GetInt("Level"), k.level);
        EXPECT_EQ(after.GetFloat("Gold"), 1234);
    }
}
