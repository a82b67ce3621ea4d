// The window module as the game binary loads it: a headless run maps none of the window libraries; a window
// asked for with the module missing or broken ends with one clear message and status 1; the module is looked
// for beside the executable only, never in the current folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::CommandResult;

// Runs BINARY with ARGS from the folder CWD (the test's own when empty), standard error with the output.
RunResult RunBinary(const std::string& binary, const std::string& args, const std::string& env = "",
              const std::string& cwd = "") {
    std::string cmd = env + " " + binary + " " + args + " 2>&1";
    if (!cwd.empty()) cmd = "cd '" + cwd + "' && " + cmd;
    return testing_support::RunCommand(cmd);
}

const char* kWindowEnv = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";

// The game binary under another name in a folder of its own (a hard link: the real one is large).
std::string GameIn(const testing_support::TempDir& dir) {
    const std::string game = dir.path() + "/artillery";
    std::error_code ec;
    fs::create_hard_link(ARTILLERY_BINARY, game, ec);
    EXPECT_FALSE(ec) << "cannot link the game into " << dir.path() << ": " << ec.message();
    return game;
}

TEST(WindowModule, AHeadlessRunMapsNoWindowLibrary) {
    testing_support::TempDir dir;
    const RunResult r = RunBinary(ARTILLERY_BINARY, "--headless --sdk-init 0 --frames 3 --data-dir " + dir.path() + "/data",
                            "LD_DEBUG=libs");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(r.out.find("libstdc++"), std::string::npos) << "the loader's trace is missing:\n" << r.out;
    for (const char* lib : {"libSDL2", "libepoxy", "libGL", "artillery-window"})
        EXPECT_EQ(r.out.find(lib), std::string::npos) << lib << " was loaded by a headless run";
}

TEST(WindowModule, AWindowRunLoadsTheModuleBesideTheExecutable) {
    testing_support::TempDir dir;
    const std::string module = (fs::path(ARTILLERY_BINARY).parent_path() / "artillery-window.so").string();
    const RunResult r = RunBinary(ARTILLERY_BINARY, "--frames 2 --data-dir " + dir.path() + "/data",
                            std::string(kWindowEnv) + " LD_DEBUG=libs");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("calling init: " + module), std::string::npos) << r.out;
}

TEST(WindowModule, AMissingOrBrokenModuleEndsAWindowRunWithOneMessage) {
    testing_support::TempDir dir;
    const std::string game = GameIn(dir);
    const std::string args = "--frames 2 --data-dir " + dir.path() + "/data";

    RunResult r = RunBinary(game, args, kWindowEnv);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("artillery: no window: the window module " + dir.path() + "/artillery-window.so is missing"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(dir.path() + "/data")) << "the run went on without its window";

    dir.Write("artillery-window.so", "not a shared object");
    r = RunBinary(game, args, kWindowEnv);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("artillery: no window: the window module " + dir.path() + "/artillery-window.so does not load"),
              std::string::npos)
        << r.out;

    // A headless run needs no module at all.
    r = RunBinary(game, "--headless --sdk-init 0 --frames 3 --data-dir " + dir.path() + "/data", "");
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(WindowModule, AModuleInTheCurrentFolderIsNeverLoaded) {
    testing_support::TempDir dir;
    dir.Write("artillery-window.so", "not a shared object");
    const RunResult r = RunBinary(ARTILLERY_BINARY, "--frames 2 --data-dir " + dir.path() + "/data", kWindowEnv, dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("window module"), std::string::npos) << r.out;
}

TEST(WindowModule, AScreenshotOfAHeadlessRunIsRefused) {
    testing_support::TempDir dir;
    const std::string shot = dir.path() + "/shot.png";
    const RunResult r = RunBinary(ARTILLERY_BINARY, "--headless --screenshot " + shot + " --frames 2");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("artillery: --screenshot needs a window: --headless runs without one"), std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(shot));
}

}  // namespace
