// Damaged and hostile inputs through the game binary: each is refused with one clear message and the right
// exit status, and the player's saved progress is left as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/json.h"
#include "tests/support/temp_dir.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::CommandResult;

// env is joined straight onto the binary's path, so a caller that passes one must end it with a
// space. args goes in unquoted, which lets a case bring its own shell quoting or a printf call;
// the redirect folds stderr into the output that the tests search.
RunResult RunGame(const std::string& args, const std::string& env = "") {
    return testing_support::RunCommand(env + std::string(ARTILLERY_BINARY) + " " + args + " 2>&1");
}

// A file that cannot be opened gives an empty string, so a comparison with kStore fails plainly
// when the store is gone. Binary mode keeps the comparison byte for byte.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A scene whose objects nest LEVELS deep.
std::string NestedScene(int levels) {
    // Both loops run the same number of times, so the brackets balance at any depth: one level
    // gives {"objects": [{"name": "N", "children": []}]}.
    std::string s = "{\"objects\": [";
    for (int i = 0; i < levels; ++i) s += "{\"name\": \"N\", \"children\": [";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

// Compared as raw text, so tabs, line breaks and key order count: a store rewritten with equal
// values in another layout would fail too.
const char* kStore = "{\n\t\"Gold\": {\"type\": \"int\", \"value\": 7},\n\t\"Level\": {\"type\": \"int\", \"value\": 2}\n}\n";

class HostileInput : public ::testing::Test {
protected:
    void SetUp() override {
        store = dir.Write("data/prefs.json", kStore);
        assets = dir.path() + "/assets";
        dir.Write("assets/build.json", R"({"scenes": ["Plain"]})");
        dir.Write("assets/Scenes/Plain.json", R"({"objects": [{"name": "A"}]})");
        // 3000 levels are refused while the JSON is still being read; the 80 levels of Tall parse,
        // and are then refused by the limit of 64 nested objects. The two sizes reach two
        // different guards.
        dir.Write("assets/Scenes/Deep.json", NestedScene(3000));
        dir.Write("assets/Scenes/Tall.json", NestedScene(80));
        dir.Write("assets/Scenes/Loop.json", R"({"objects": [{"name": "L", "template": "Prefabs/Loop"}]})");
        // The template's child asks for the same template again, so expanding it would never end.
        // The refusal names that child, Loop/In.
        dir.Write("assets/Prefabs/Loop.json", R"({"name": "Loop", "children": [{"name": "In", "template": "Prefabs/Loop"}]})");
        dir.Write("assets/Scenes/Mode.json", R"({"objects": [{"name": "C", "components": [{"type": "RectTransform"},
                                                 {"type": "Canvas", "renderMode": 99}]}]})");
        dir.Write("assets/Scenes/Broken.json", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}");
        // 1E870 is a well-formed JSON number but beyond the range of a double, which ends near
        // 1.8E308.
        dir.Write("assets/Scenes/Huge.json", "{\"objects\": [{\"name\": \"A\", \"position\": [1E870, 0, 0]}]}");
        // 300 characters exceed the 255 bytes that Linux file systems commonly allow for one path
        // component, so the lookup itself fails instead of finding no such file.
        const std::string longPath = "Prefabs/" + std::string(300, 'y');
        dir.Write("assets/Scenes/LongTemplate.json", R"({"objects": [{"name": "T", "template": ")" + longPath + R"("}]})");
        dir.Write("assets/Scenes/LongClip.json", R"({"objects": [{"name": "M", "components": [{"type": "AudioSource",
                                                     "clip": "Sound/)" + std::string(300, 'z') + R"(", "playOnAwake": true}]}]})");
        dir.Write("script/empty.txt", "# nothing but a comment\n\n");
        fs::create_directories(dir.path() + "/script/folder");
        dir.Write("script/nan.txt", "at nan quit\n");
        dir.Write("script/plusnan.txt", "+nan quit\n");
        dir.Write("script/inf.txt", "at inf quit\n");
        dir.Write("datafile", "a file, not a folder");
    }
    // Ends with a space so that a case's own arguments can be appended directly.
    std::string Common() const { return "--headless --assets " + assets + " --data-dir " + dir.path() + "/data "; }

    testing_support::TempDir dir;
    std::string store, assets;
};

TEST_F(HostileInput, EachIsRefusedWithItsMessageAndStatusAndTheStoreIsLeftAsItWas) {
    const std::string s = dir.path() + "/script/";
    const std::string longName(300, 'x');
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // Status 2 stands for a bad option or script, 1 for a scene or event log that fails. The
    // missing clip is only reported, so that run ends with 0 and needs --seconds to stop. Each
    // message is a fragment to be found anywhere in the output. /dev/full is the Linux device on
    // which every write fails for lack of space.
    const Case cases[] = {
        {"--seconds nan", 2, "--seconds needs seconds"},
        {"--seconds inf", 2, "--seconds needs seconds"},
        {"--seconds 1e30", 2, "--seconds needs seconds"},
        {"--dt 1e-30", 2, "--dt needs seconds from 0.0001 to 1"},
        {"--dt nan", 2, "--dt needs seconds"},
        {"--frames 99999999999999999999", 2, "--frames needs a count"},
        {"--frames -1", 2, "--frames needs a count"},
        {"--frames 1e3", 2, "--frames needs a count"},
        {"--sdk-init inf", 2, "--sdk-init: "},
        {"--video-delay inf", 2, "--video-delay: "},
        {"--script " + s + "nan.txt", 2, "line 1: at needs a time"},
        {"--script " + s + "inf.txt", 2, "line 1: at needs a time"},
        {"--script " + s + "plusnan.txt", 2, "line 1: bad delay +nan"},
        {"--script " + s + "empty.txt", 2, "empty.txt: no commands"},
        {"--script " + s + "folder", 2, "is a folder"},
        {"--script " + s + "missing.txt", 2, "cannot read the script"},
        {"--script " + s + longName, 2, "File name too long"},
        {"--scene Plain --events /dev/full", 1, "cannot write the event log /dev/full: No space left on device"},
        {"--scene Deep", 1, "Deep.json: not valid JSON: line 1, column "},
        {"--scene Tall", 1, "Tall.json: object N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N: nested deeper than 64 objects"},
        {"--scene Loop", 1, "Loop.json: object Loop/In: template \"Prefabs/Loop\" contains itself"},
        {"--scene Mode", 1, "field renderMode: no value 99 (0 to 2)"},
        {"--scene Broken", 1, "Broken.json: not valid JSON: line 2, column 16: syntax error"},
        {"--scene Huge", 1, "Huge.json: not valid JSON: number overflow"},
        {"--scene " + longName, 1, "cannot load the scene"},
        {"--scene LongTemplate", 1, "cannot be looked up: File name too long"},
        {"--scene LongClip --seconds 0.1", 0, "missing resource \"Sound/zzz"},
        {"--scene \"$(printf '\\377\\376')\"", 1, "cannot load the scene \"\\xff\\xfe\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = RunGame(Common() + c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        if (c.status != 0) EXPECT_EQ(ReadAll(store), kStore);  // a refused run writes nothing
        // Put back after each case, because a run that ends with 0 is not held to the old store
        // and the next case must start from the same bytes.
        dir.Write("data/prefs.json", kStore);
    }
}

TEST_F(HostileInput, AFileGivenAsTheDataFolderIsAnErrorNotASilentLoss) {
    // Common() is not used here, since it already passes a --data-dir of its own.
    const RunResult r = RunGame("--headless --assets " + assets + " --data-dir " + dir.path() + "/datafile --seconds 0.1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("datafile is not a folder"), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(dir.path() + "/datafile"), "a file, not a folder");
}

// Progress that cannot be written is a failure of the run, not a log line under exit status 0.
TEST_F(HostileInput, ASaveThatCannotBeWrittenEndsTheRunWithStatusOne) {
    fs::create_directories(dir.path() + "/data/prefs.json.tmp");  // the commit's temp file cannot be made
    // --assets is left out because Lv1 is not among the scenes that SetUp writes.
    const RunResult r = RunGame("--headless --data-dir " + dir.path() + "/data --scene Lv1 --seconds 0.5");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("artillery: the saved progress could not be written: cannot create"), std::string::npos)
        << r.out;
    EXPECT_EQ(ReadAll(store), kStore);
}

// The start-up's own request for "Load" is refused: the run must not idle on in the empty first scene.
TEST_F(HostileInput, ARefusedSceneLoadEndsTheRunWithStatusOne) {
    // Replaces the build list from SetUp, so Start becomes the first scene and Load the second.
    dir.Write("assets/build.json", R"({"scenes": ["Start", "Load"]})");
    dir.Write("assets/Scenes/Start.json", R"({"objects": []})");
    dir.Write("assets/Scenes/Load.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchPart"}]}]})");
    // The time limit bounds the run if the refusal fails to end it.
    const RunResult r = RunGame(Common() + "--seconds 5");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Load.json: object X: unknown component \"NoSuchPart\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("artillery: cannot load the scene \"Load\""), std::string::npos) << r.out;
    // Only the value of Gold is checked, so the test does not depend on the layout of the saved
    // file.
    const pf::Json saved = pf::Json::parse(ReadAll(store), nullptr, false);
    EXPECT_EQ(saved["Gold"]["value"], 7) << ReadAll(store);
}

// Text that is not UTF-8 reaches the event log (the scene's name in a log line): every line stays JSON.
TEST_F(HostileInput, TextThatIsNotUtf8IsEscapedInTheEventLog) {
    const std::string events = dir.path() + "/events.jsonl";
    // The shell's printf turns \377 into the byte 0xFF, which can never occur in UTF-8. No scene
    // has that name, so the run ends with 1 and the name lands in a log line.
    const RunResult r = RunGame(Common() + "--scene \"$(printf 'Pl\\377ain')\" --events " + events);
    EXPECT_EQ(r.status, 1) << r.out;
    std::ifstream in(events);
    std::string line;
    int lines = 0;
    bool escaped = false;
    while (std::getline(in, line)) {
        ++lines;
        const pf::Json j = pf::Json::parse(line, nullptr, false);
        // Must stop the test here: the next line reads keys, which needs a parsed object.
        ASSERT_FALSE(j.is_discarded()) << line;
        // After parsing, the text holds a backslash, an x and two f's in place of the raw byte.
        // One such log line is enough.
        if (j["type"] == "log") escaped = escaped || j["text"].get<std::string>().find("Pl\\xffain") != std::string::npos;
    }
    // Without this an empty event log would pass the loop unchecked.
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(escaped);
}

// A headless run without --data-dir never writes the player's own progress.
TEST_F(HostileInput, AHeadlessRunWithoutADataFolderLeavesThePlayersProgressAlone) {
    const std::string home = dir.path() + "/home";
    dir.Write("home/artillery/prefs.json", kStore);
    // Neither --data-dir nor --assets is given; the player's folder is reachable only through
    // XDG_DATA_HOME, which the env prefix points into the temporary folder.
    const std::string args = "--headless --events " + dir.path() + "/ev.jsonl --sdk-init 0 --seconds 3";
    const RunResult r = RunGame(args, "env XDG_DATA_HOME=" + home + " ");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadAll(home + "/artillery/prefs.json"), kStore);
    // The unchanged store proves something only if the game did try to save, so a pref event must
    // be in the log.
    const std::string log = ReadAll(dir.path() + "/ev.jsonl");
    EXPECT_NE(log.find("\"type\":\"pref\""), std::string::npos) << "the run saved nothing at all";
}

}  // namespace
