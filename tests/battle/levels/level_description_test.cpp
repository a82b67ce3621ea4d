// The level descriptions and their tool: every committed scene is what its description expands to, every
// scene and template loads, and a description that would not load is refused with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "battle/levels/level_description.h"
#include "platform/builder.h"
#include "platform/engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/assets_engine.h"

namespace {

namespace fs = std::filesystem;
using pf::Json;

using testing_support::GameAssets;

// A file that cannot be opened gives an empty string rather than an error, so a scene or tool
// output that is missing shows up below as a text mismatch or a failed search.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LevelDescriptions : public testing_support::AssetsEngineTest {};

// Descriptions are found by listing, then each is expanded in memory and compared with its
// committed scene. Nothing is written here, so a stale scene stays stale until make_levels is run.
TEST_F(LevelDescriptions, EveryCommittedLevelSceneIsItsDescriptionExpanded) {
    const auto names = levels::DescribedLevels(GameAssets());
    ASSERT_GE(names.size(), 30u);
    // The count alone could be met by other names, so Lv1 to Lv30 are each looked up as well.
    for (int n = 1; n <= 30; ++n)
        EXPECT_NE(std::find(names.begin(), names.end(), "Lv" + std::to_string(n)), names.end()) << "Lv" << n;
    for (const std::string& level : names) {
        pf::Json scene;
        std::string error;
        ASSERT_TRUE(levels::MakeLevel(GameAssets(), level, scene, error)) << error;
        // The comparison is of text, not of parsed JSON, so a change of spacing or key order in a
        // committed scene fails too. As an EXPECT it lets the loop go on and report every stale
        // level in one run.
        EXPECT_EQ(levels::SceneText(scene), ReadText(GameAssets() + "/Scenes/" + level + ".json"))
            << level << ": run make_levels " << level;
    }
}

TEST_F(LevelDescriptions, EverySceneAndTemplateLoads) {
    pf::ObjectBuilder builder(GameAssets());
    int scenes = 0, templates = 0;
    for (const auto& e : fs::recursive_directory_iterator(GameAssets())) {
        const std::string path = e.path().string();
        const std::string rel = fs::relative(e.path(), GameAssets()).string();
        // extension() returns just the part from the last dot, so "a.sprite.json" also gives
        // ".json". The second test is what keeps sprite files out.
        if (e.path().extension() != ".json" || path.ends_with(".sprite.json")) continue;
        std::string error;
        // The relative path decides which builder call applies. JSON in other folders, such as
        // Levels/, matches neither branch and is not built or counted.
        if (rel.starts_with("Scenes/")) {
            EXPECT_TRUE(builder.BuildScene(path, error)) << rel << ": " << error;
            ++scenes;
        } else if (rel.starts_with("Prefabs/") || rel.starts_with("UI/")) {
            EXPECT_TRUE(builder.BuildTemplate(path, error)) << rel << ": " << error;
            ++templates;
        }
    }
    // The minimum counts guard against a walk that matched little or nothing, which would
    // otherwise pass without building anything. For scenes the sum is 41.
    EXPECT_GE(scenes, 30 + 8 + 3);  // the levels, the bases, start, load and the reward stage
    EXPECT_GE(templates, 40);
}

// A small valid description that each case breaks in one place.
Json Sample() {
    // The refusal cases reach into this by position (roots[0].enemies[1] is the Tank) and by
    // place, so moving or reordering anything here can break them. Route_1 runs from (-8, 15) to
    // (-2, 18), which puts it at z 17.25 where x is -3.5, so a crate at (-3.5, 17.5) is almost on
    // it. The house of Task2 covers (1, 1), where one case puts an army node and another a fence.
    return Json::parse(R"({
     "houses": [{"at": [20, 20], "size": [6, 1]}],
     "TotalTaskList": ["Task1", "Task2"],
     "roots": [
      {"name": "Task1", "tip": "Go", "shells": 10,
       "routes": {"Route_1": [[-8, 15], [-2, 18]]},
       "enemies": [{"unit": "Soldier", "at": [-8, 15], "route": "Route_1"}, {"unit": "Tank", "at": [0, 25]}]},
      {"name": "Task2", "houses": [{"at": [0, 0], "size": [8, 6]}],
       "enemies": [{"unit": "Car", "at": [5, 5], "components": [{"type": "EnemyControl", "Hp": 50}]}],
       "objects": [{"template": "Prefabs/EscapeZone", "at": [26, 48]}]}
     ]})");
}

// The description is a made-up sample but the skeleton is the committed one, so a change to
// skeleton.json can change the outcome of these tests.
Json Skeleton() {
    std::ifstream in(GameAssets() + "/Levels/skeleton.json");
    std::stringstream s;
    s << in.rdbuf();
    return Json::parse(s.str());
}

TEST_F(LevelDescriptions, ShorthandsExpandIntoTheBuilderForm) {
    Json scene;
    std::string error;
    ASSERT_TRUE(levels::ExpandLevel(Skeleton(), Sample(), "LvT", scene, error)) << error;
    // The check runs on the expanded scene, so the expansion has to succeed first. It also needs
    // the assets folder, which ExpandLevel is not given.
    ASSERT_TRUE(levels::CheckLevel(GameAssets(), scene, "LvT", error)) << error;
    // These point into scene, so scene must not be changed while they are in use. Any that stays
    // null is caught by the ASSERT before it is dereferenced.
    const Json* task1 = nullptr;
    const Json* task2 = nullptr;
    const Json* manager = nullptr;
    for (const Json& o : scene["objects"]) {
        if (o["name"] == "Task1") task1 = &o;
        if (o["name"] == "Task2") task2 = &o;
        if (o["name"] == "LevelManager") manager = &o;
    }
    ASSERT_TRUE(task1 && task2 && manager);
    EXPECT_EQ((*manager)["components"][0]["TotalTaskList"], Json::parse(R"(["Task1", "Task2"])"));
    for (const Json& node : (*manager)["children"]) EXPECT_EQ(node["children"][0]["name"], "CameraPos") << node["name"];
    // The children are taken by index, so the order in which the expansion adds nodes is part of
    // what is tested: the enemies node is second under the root, and the first enemy listed is its
    // first child.
    const Json& soldier = (*task1)["children"][1]["children"][0];
    // The sample gives this unit no name, so the name comes from the unit type and a number.
    EXPECT_EQ(soldier["name"], "Soldier_1");
    EXPECT_EQ(soldier["template"], "Prefabs/Unit/Soldier");
    // A two-number "at" is x and z on the ground: [-8, 15] becomes [-8, 0, 15].
    EXPECT_EQ(soldier["position"], Json::parse("[-8, 0, 15]"));
    // A route is named within its own root in the description, but the component gets the full
    // path from the root object down.
    EXPECT_EQ(soldier["components"][0]["PathParent"], "Task1/Routes/Route_1");
    EXPECT_EQ((*task1)["components"][0]["LevelBulletNum"], 10);
    // Houses come before the extra objects, so Task2 has them at index 3 and the escape zone at 4.
    EXPECT_EQ((*task2)["children"][3]["name"], "Houses");
    EXPECT_EQ((*task2)["children"][4]["name"], "EscapeZone_1");
}

// Each case makes one edit to a fresh sample and names a fragment that the error must contain. The
// fragment matters as much as the refusal: without it a case could pass because the description
// was refused for some other reason.
TEST_F(LevelDescriptions, ADescriptionThatWouldNotLoadIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* says;
    } cases[] = {
        {"unknown template", [](Json& d) { d["roots"][0]["enemies"][1]["unit"] = "Tonk"; },
         "template \"Prefabs/Unit/Tonk\" cannot be loaded"},
        {"unknown field", [](Json& d) { d["roots"][1]["enemies"][0]["components"][0]["Hpp"] = 1; }, "Hpp"},
        {"typo in a key", [](Json& d) { d["roots"][0]["enemys"] = Json::array(); }, "unknown key \"enemys\""},
        {"missing route", [](Json& d) { d["roots"][0]["enemies"][0]["route"] = "Route_9"; }, "Route_9"},
        {"list names no root", [](Json& d) { d["TotalTaskListA"] = {"Task1a"}; }, "no task root named \"Task1a\""},
        {"root in no list", [](Json& d) { d["TotalTaskList"] = {"Task1"}; }, "\"Task2\" is in no list"},
        {"army node in a house", [](Json& d) { d["nodes"]["ArmyTank"] = {{"at", {1, 0, 1}}}; },
         "stands in a house of task root \"Task2\""},
        {"a house of a size no look was made for", [](Json& d) { d["houses"][0]["size"] = {7, 1}; },
         "no look for a house of that size (Prefabs/Houses/7x1x3): run python3 tools/make_scenery.py"},
        {"army node in the air", [](Json& d) { d["nodes"]["ArmyArmed"] = {{"at", {0, 30, -40}}}; }, "on the ground"},
        {"two roots of a name", [](Json& d) { d["roots"][1]["name"] = "Task1"; }, "two task roots named"},
        {"two units of a name", [](Json& d) { d["roots"][0]["enemies"][1]["name"] = "Soldier_1"; },
         "a second object named"},
        {"shells below one", [](Json& d) { d["roots"][0]["shells"] = 0; }, "shells"},
        {"helicopter as a target",
         [](Json& d) {
             // The helicopter is added beside the Car, which remains a valid target, so the
             // refusal cannot come from a lack of targets. Its "at" has three numbers, the middle
             // one being the height: 10 above the ground.
             d["roots"][1]["enemies"].push_back(Json::parse(
                 R"({"unit": "Helicopter", "at": [0, 10, 30], "components": [{"type": "HelicopterCtr", "campType": "Enemy", "enemyCampType": "Enemy"}]})"));
         },
         "a helicopter cannot be destroyed"},
        {"no target", [](Json& d) { d["roots"][1]["enemies"] = Json::array(); }, "no target under EnemyTaskObj"},
        {"plain object without a name", [](Json& d) { d["objects"] = Json::parse(R"([{"at": [1, 1]}])"); },
         "needs a \"name\""},
        {"typo in the camera", [](Json& d) { d["camera"] = {{"paht", Json::array()}}; }, "unknown key \"paht\""},
        {"empty camera path", [](Json& d) { d["camera"] = {{"path", Json::array()}}; }, "camera steps"},
        {"bad camera step", [](Json& d) { d["camera"] = Json::parse(R"({"path": [{"motion": "Fly"}]})"); }, "Fly"},
        {"bad zoom field", [](Json& d) { d["camera"] = Json::parse(R"({"zoom": {"MaxHeigth": 40}})"); }, "MaxHeigth"},
        {"scenery that is no decoration",
         [](Json& d) { d["scenery"] = Json::parse(R"([{"template": "Prefabs/Props/Crates", "at": [60, 60]}])"); },
         "names a template under Prefabs/Scenery/"},
        {"scenery path climbing out",
         [](Json& d) { d["scenery"] = Json::parse(R"([{"template": "Prefabs/Scenery/../Props/Crates", "at": [60, 60]}])"); },
         "names a template under Prefabs/Scenery/"},
        {"scenery with components",
         [](Json& d) {
             // The template and the place are both acceptable here, which leaves the added
             // "components" key as the thing refused.
             d["scenery"] = Json::parse(
                 R"([{"template": "Prefabs/Scenery/Rock", "at": [60, 60], "components": [{"type": "BoxCollider"}]}])");
         },
         "unknown key \"components\""},
        {"scenery without a place",
         [](Json& d) { d["scenery"] = Json::parse(R"([{"template": "Prefabs/Scenery/Rock"}])"); }, "needs \"at\""},
        {"a tree on a soldier",
         [](Json& d) { d["scenery"] = Json::parse(R"([{"template": "Prefabs/Scenery/Oak", "at": [-8, 15]}])"); },
         "scenery Scenery/Oak_1/Crown: stands within 2.5 m of unit Task1/EnemyTaskObj/Soldier_1"},
        {"a crate on a route",
         [](Json& d) { d["scenery"] = Json::parse(R"([{"template": "Prefabs/Scenery/Crate", "at": [-3.5, 17.5]}])"); },
         "m of route Task1/Routes/Route_1"},
        {"a fence through a house",
         [](Json& d) { d["scenery"] = Json::parse(R"([{"template": "Prefabs/Scenery/Fence", "at": [1, 1]}])"); },
         "Task2/Houses/House"},
    };
    for (const Case& c : cases) {
        // Sample() parses its text anew on each call, so the edits of one case never carry over
        // into the next.
        Json desc = Sample();
        c.edit(desc);
        Json scene;
        std::string error;
        // Either step may be the one that refuses. The && stops at the first failure, so a scene
        // whose expansion failed is not checked and the error stays that of the step that refused.
        const bool ok = levels::ExpandLevel(Skeleton(), desc, "LvT", scene, error) &&
                        levels::CheckLevel(GameAssets(), scene, "LvT", error);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        // rfind with position 0 can match at the very start and nowhere else, so this asks whether
        // the error begins with the level's name.
        EXPECT_EQ(error.rfind("LvT", 0), 0u) << c.what << ": the error names the level: " << error;
    }
}

// The tool itself: a refused description writes nothing; --check finds a stale scene.
TEST_F(LevelDescriptions, TheToolWritesNothingWhenADescriptionIsRefused) {
    testing_support::TempDir dir;
    // The tool sees the real assets through links, while Scenes and Levels are left out so that
    // they belong to the temporary folder. The committed scenes are not written to, and the run
    // covers just the two descriptions placed here.
    for (const auto& e : fs::directory_iterator(GameAssets()))
        if (e.path().filename() != "Scenes" && e.path().filename() != "Levels")
            fs::create_symlink(e.path(), fs::path(dir.path()) / e.path().filename());
    dir.Write("Levels/skeleton.json", Skeleton().dump(1));
    dir.Write("Levels/Lv1.json", Sample().dump(1));
    Json bad = Sample();
    bad["roots"][0]["enemies"][1]["unit"] = "Tonk";
    dir.Write("Levels/Lv2.json", bad.dump(1));
    // The tool is located from the folder of the game binary, so it has to be built in the same
    // build tree before this test runs.
    const std::string tool = fs::path(ARTILLERY_BINARY).parent_path().string() + "/tools/levels/make_levels";
    const std::string run = tool + " --assets " + dir.path() + " > " + dir.path() + "/out.txt 2>&1";
    EXPECT_NE(std::system(run.c_str()), 0);
    // A tool that could not be started would also give a nonzero status, so the message is checked
    // to prove that it ran and refused Lv2.
    EXPECT_NE(ReadText(dir.path() + "/out.txt").find("Lv2: the scene would not load"), std::string::npos);
    // Lv1 is valid, yet it must not be written either: one bad description holds back the whole
    // run.
    EXPECT_FALSE(fs::exists(dir.path() + "/Scenes/Lv1.json"));

    // With Lv2 mended, the very same command must now succeed, which shows that the bad unit was
    // the cause of the refusal.
    dir.Write("Levels/Lv2.json", Sample().dump(1));
    fs::create_directories(dir.path() + "/Scenes");
    EXPECT_EQ(std::system(run.c_str()), 0) << ReadText(dir.path() + "/out.txt");
    EXPECT_TRUE(fs::exists(dir.path() + "/Scenes/Lv2.json"));
    // Overwriting the generated scene makes it stale while its description stays valid, so --check
    // has a difference to find and must name the file.
    dir.Write("Scenes/Lv2.json", "{}");
    const std::string check = tool + " --check --assets " + dir.path() + " > " + dir.path() + "/out.txt 2>&1";
    EXPECT_NE(std::system(check.c_str()), 0);
    EXPECT_NE(ReadText(dir.path() + "/out.txt").find("Lv2.json differs"), std::string::npos);
}

}  // namespace
