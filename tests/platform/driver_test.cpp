/*
 * Tests scripted runs of the game at two levels: through a Driver inside the test process, and
 * through the built binary with its exit status and output. Each run reads a script and a scene,
 * goes frame by frame until it ends, and leaves a list of JSON events, which the tests compare or
 * search. Two small components registered here give the scenes a random draw per frame and a
 * stopped clock.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "platform/driver/driver.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/registry.h"
#include "tests/support/temp_dir.h"
#include "tests/support/run_command.h"

using namespace pf;

namespace {
// Logs a random draw every frame, so the event log shows whether runs repeat.
class Dice : public Component {
protected:
    void Update() override { Log("roll " + std::to_string(Random::Range(0, 1000))); }
};

using RunResult = testing_support::CommandResult;

// Runs the binary through the shell. Error output is merged into the captured text, so tests can
// look for usage and failure messages in r.out.
RunResult RunGame(const std::string& args) {
    return testing_support::RunCommand(std::string(ARTILLERY_BINARY) + " " + args + " 2>&1");
}
}  // namespace

// Makes the type known by name, so that Roll.json can list it as a component. The body is empty
// because it has no settings to read.
PF_COMPONENT(Dice) {}

namespace {
// Stops the game's time, as a paused shop does.
class Pause : public Component {
protected:
    void Awake() override { Time::SetTimeScale(0.0f); }
};
}  // namespace
PF_COMPONENT(Pause) {}

class DriverRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("build.json", R"({"scenes": ["Roll"]})");
        dir.Write("Scenes/Roll.json", R"({"objects": [{"name": "D", "components": [{"type": "Dice"}]}]})");
    }
    // Plays the script to its end in a new driver and returns a copy of the events, which outlives
    // that driver. Only the script and the seed vary between calls, so a difference between two
    // logs comes from one of them.
    std::vector<Json> Run(const std::string& script, uint64_t seed) {
        RunSettings s;
        s.headless = true;
        s.keepEvents = true;
        s.memoryPrefs = true;
        s.assetsDir = dir.path();
        s.seed = seed;
        s.scriptText = script;
        Driver d(s);
        std::string err;
        EXPECT_TRUE(d.Start(err)) << err;
        while (d.Frame()) {
        }
        return d.events();
    }
    testing_support::TempDir dir;
};

TEST_F(DriverRun, SameSeedAndScriptGiveTheSameEventLog) {
    // "at" gives an absolute time and "+" a delay after the line before: 0.1 + 0.05 + 0.1 puts the
    // quit at 0.25 s. Text after # is ignored.
    const std::string script = "at 0.1 press 10 10\n+0.05 release 10 10  # lift\n+0.1 quit\n";
    auto a = Run(script, 5), b = Run(script, 5), c = Run(script, 6);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // The seed is the only difference from the first run, so the logs differ through the rolls.
    // Without this check, a log that left out the rolls would pass the comparison above.
    EXPECT_NE(a, c);
    EXPECT_EQ(a.front()["type"], "scene");
    EXPECT_EQ(a.back()["type"], "quit");
    EXPECT_NEAR(a.back()["t"].get<float>(), 0.25f, 0.02f);
}

TEST(DriverScript, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Line numbers count from 1 and include comment lines, as the second case shows. The first
    // case has a valid line before the bad one, so the message must name the line that failed and
    // not just the first.
    const Case cases[] = {
        {"press 1 2\nfly 3 4\n", "line 2: unknown command \"fly\""},
        {"# fine\nat x press 1 2\n", "line 2: at needs a time"},
        {"tap 5\n", "line 1: tap: expected X Y or @NAME"},
        {"+1\n", "line 1: missing command"},
        {"quit now\n", "line 1: quit: quit takes no arguments"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string err;
        EXPECT_FALSE(Script::Parse(c.text, s, err)) << c.text;
        EXPECT_EQ(err, c.expect);
    }
}

TEST(DriverBinary, BadOptionsAndScriptsExitWithStatusTwo) {
    testing_support::TempDir dir;
    // press needs two coordinates, so this script fails to parse before any frame runs.
    std::string bad = dir.Write("bad.txt", "press 1\n");
    auto r = RunGame("--headless --wobble");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("usage:"), std::string::npos);
    r = RunGame("--headless --data-dir " + dir.path() + " --script " + bad);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("line 1"), std::string::npos);
}

// Through the game binary: a click the script cannot make ends the run with status 2 and the reason; the
// event log it writes carries the sounds played.
TEST(DriverBinary, AClickThatCannotBeMadeExitsWithStatusTwoAndSaysWhy) {
    testing_support::TempDir dir;
    dir.Write("build.json", R"({"scenes": ["Panel"]})");
    dir.Write("Sound/bgm.ogg", "not decoded headless");
    dir.Write("Scenes/Panel.json", R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "Sound/bgm", "loop": true}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Go", "components": [{"type": "RectTransform", "sizeDelta": [300, 120]}, {"type": "Image"},
                                      {"type": "Button"}]},
        {"name": "Deco", "components": [{"type": "RectTransform", "anchoredPosition": [0, 400]},
                                        {"type": "Image", "raycastTarget": false}]},
        {"name": "Sleeper", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})");
    const std::string events = dir.path() + "/events.jsonl";
    // Writes a script with one click at 0.1 s and a quit 0.1 s later, then runs the Panel scene
    // with it. Each call replaces the script and names the same event file, so the events of the
    // good click are read before the failing clicks run.
    auto run = [&](const std::string& click) {
        const std::string script = dir.Write("click.txt", "+0.1 click " + click + "\n+0.1 quit\n");
        return RunGame("--headless --assets " + dir.path() + " --data-dir " + dir.path() + "/data --scene Panel --script " +
                       script + " --events " + events);
    };
    RunResult r = run("Go");
    EXPECT_EQ(r.status, 0) << r.out;
    std::ifstream in(events);
    std::string line;
    bool sound = false;
    // The log holds one JSON object per line, so it is parsed line by line. One matching event is
    // enough, hence the flag that stays set.
    while (std::getline(in, line)) {
        const Json j = Json::parse(line);
        if (j["type"] == "sound")
            sound = sound || (j["action"] == "play" && j["clip"] == "bgm" && j["object"] == "Music");
    }
    EXPECT_TRUE(sound) << "no sound event in the log";
    struct Case {
        const char* name;
        const char* why;
    };
    // Each object fails for a reason of its own: no such name, present but inactive, and active
    // but closed to clicks. The message must give that exact reason after the name.
    const Case cases[] = {{"Nobody", "no object named \"Nobody\""},
                          {"Sleeper", "\"Sleeper\" is inactive"},
                          {"Deco", "\"Deco\" is not a raycast target"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r = run(c.name);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find(std::string("click ") + c.name + ": " + c.why), std::string::npos) << r.out;
    }
}

// Script times, waiting limits and --seconds run on the driver's unscaled clock: a paused game cannot hang a run.
TEST(DriverClock, ScriptTimesAndLimitsPassWhileTheGameIsPaused) {
    testing_support::TempDir dir;
    dir.Write("build.json", R"({"scenes": ["Still"]})");
    dir.Write("Scenes/Still.json", R"({"objects": [{"name": "P", "components": [{"type": "Pause"}]}]})");
    struct Case {
        const char* script;
        double seconds;
        int lastFrame;
        const char* failure;
    };
    // Frames are 1/60 s here, so 1 s ends near frame 60 and 2 s near 120. The await gives up after
    // 0.5 s, about 30 frames in. A negative seconds value means no time limit.
    const Case cases[] = {
        {"at 1 quit\n", -1, 60, ""},
        {"", 2, 120, ""},
        {"await Nobody 0.5\n", -1, 31, "script line 1: await Nobody: no object named \"Nobody\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunSettings s;
        s.headless = true;
        s.keepEvents = true;
        s.memoryPrefs = true;
        s.assetsDir = dir.path();
        s.scriptText = c.script;
        s.seconds = c.seconds;
        s.frames = 1000;  // a hang shows as a run to the frame limit
        // Cases without a time limit drop the frame limit too, so that only the script can end
        // them. For those, the bounded loop below is what stops a hang, and the last event would
        // then not be a quit.
        if (c.seconds < 0) s.frames = -1;
        Driver d(s);
        std::string err;
        ASSERT_TRUE(d.Start(err)) << err;
        for (int i = 0; i < 1000 && d.Frame(); ++i) {
        }
        ASSERT_FALSE(d.events().empty());
        const Json& quit = d.events().back();
        EXPECT_EQ(quit["type"], "quit");
        // One frame of slack allows for rounding when the frame times are added up.
        EXPECT_NEAR(quit["frame"].get<int>(), c.lastFrame, 1);
        EXPECT_EQ(quit["t"].get<float>(), 0.0f);  // the game's own time stood still
        EXPECT_EQ(d.failure(), c.failure);
    }
}

// "snapshot" writes what a player sees of the UI: shown, drawn objects with their rectangles, texts and clicks.
TEST(DriverSnapshot, WritesEveryShownDrawnUiObjectAsOneUiEvent) {
    testing_support::TempDir dir;
    dir.Write("build.json", R"({"scenes": ["Panel"]})");
    dir.Write("Scenes/Panel.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Go", "components": [{"type": "RectTransform", "sizeDelta": [300, 120]}, {"type": "Image"},
                                      {"type": "Button"}], "children": [
          {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [200, 50]},
                                           {"type": "Text", "text": "Go!", "raycastTarget": false}]}]},
        {"name": "Deco", "components": [{"type": "RectTransform", "anchoredPosition": [0, 400], "sizeDelta": [200, 50]},
                                        {"type": "Image", "raycastTarget": false}]},
        {"name": "Sleeper", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})");
    RunSettings s;
    s.headless = true;
    s.keepEvents = true;
    s.memoryPrefs = true;
    s.assetsDir = dir.path();
    // No quit line: the loop below relies on the run ending by itself after the script's last
    // command.
    s.scriptText = "+0.1 snapshot\n";
    Driver d(s);
    std::string err;
    ASSERT_TRUE(d.Start(err)) << err;
    while (d.Frame()) {
    }
    std::vector<Json> ui;
    for (const Json& e : d.events())
        if (e["type"] == "ui") ui.push_back(e);
    ASSERT_EQ(ui.size(), 1u);
    const Json& objects = ui[0]["objects"];
    // Go, Label and Deco, with a parent before its children. Canvas draws nothing itself and
    // Sleeper is inactive, so neither is listed.
    ASSERT_EQ(objects.size(), 3u) << objects.dump();
    EXPECT_EQ(objects[0]["path"], "Canvas/Go");
    // Rectangles are left, bottom, right, top in pixels. Go is centred at (540, 960) and measures
    // 300 x 120, so it spans 540 ± 150 and 960 ± 60.
    EXPECT_EQ(objects[0]["rect"], Json::parse("[390, 900, 690, 1020]"));
    EXPECT_EQ(objects[0]["click"], true);
    // The caption belongs to the Label child, so the button's own entry has no text key at all.
    EXPECT_FALSE(objects[0].contains("text"));
    EXPECT_EQ(objects[1]["path"], "Canvas/Go/Label");
    EXPECT_EQ(objects[1]["text"], "Go!");
    EXPECT_EQ(objects[1]["click"], false);
    EXPECT_EQ(objects[2]["name"], "Deco");
    // Deco sits 400 above the centre, at y = 1360, and its size of 200 x 50 gives 540 ± 100 and
    // 1360 ± 25.
    EXPECT_EQ(objects[2]["rect"], Json::parse("[440, 1335, 640, 1385]"));
    EXPECT_EQ(objects[2]["click"], false);
}

// The README's example: the shipped script wins level 1 through the game binary, and the run ends with it.
TEST(DriverBinary, TheShippedLevelOneScriptWins) {
    testing_support::TempDir dir;
    const std::string events = dir.path() + "/events.jsonl";
    // The seed is fixed, so random draws repeat from run to run. No assets option is given, so the
    // binary finds the game's own assets.
    const RunResult r = RunGame(std::string("--headless --scene Lv1 --seed 3 --script ") + ARTILLERY_SOURCE_DIR +
                                "/scripts/lv1_win.script --events " + events);
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream in(events);
    std::string line;
    bool won = false, snapshot = false;
    while (std::getline(in, line)) {
        const Json j = Json::parse(line);
        // The last levelEnd event decides the result, while a single ui event is enough to show
        // that a snapshot was taken.
        if (j["type"] == "levelEnd") won = j["win"].get<bool>();
        if (j["type"] == "ui") snapshot = true;
    }
    EXPECT_TRUE(won);
    EXPECT_TRUE(snapshot);
}
