// Level 1 played over a data folder whose navigation cache holds the level's mesh plays exactly as the
// run that baked it: the same event log, frame for frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/constant.h"
#include "core/data_manager.h"
#include "platform/driver/driver.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string PlayLv1(const std::string& dataDir, const std::string& eventsFile) {
    Constant::ResetForTests();
    DataManager::ResetForTests();
    pf::RunSettings s;
    s.headless = true;
    s.dataDir = dataDir;
    s.scene = "Lv1";
    s.assetsDir = pf::Resources::DefaultAssetsDir();
    s.seconds = 12;
    s.eventsFile = eventsFile;
    s.scriptText = "at 0.5 aim Soldier_1\nfire\naim Tank_1\nfire\n";
    {
        pf::Driver d(s);
        EXPECT_EQ(d.Run(), 0);
    }
    std::ifstream in(eventsFile);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(NavigationCachePlay, Lv1FromTheCachePlaysAsTheBake) {
    pf::LogCapture quiet;
    testing_support::TempDir dir;
    const std::string baked = PlayLv1(dir.path() + "/a", dir.path() + "/a.jsonl");
    ASSERT_TRUE(fs::is_directory(dir.path() + "/a/navmesh"));
    ASSERT_EQ(std::distance(fs::directory_iterator(dir.path() + "/a/navmesh"), fs::directory_iterator()), 1);
    ASSERT_NE(baked.find("\"type\":\"shot\""), std::string::npos);

    // A first launch of its own, but with the mesh already there.
    fs::create_directories(dir.path() + "/b");
    fs::copy(dir.path() + "/a/navmesh", dir.path() + "/b/navmesh");
    const fs::path entry = fs::directory_iterator(dir.path() + "/b/navmesh")->path();
    fs::last_write_time(entry, fs::last_write_time(entry) - std::chrono::hours(1));
    const auto stamp = fs::last_write_time(entry);
    EXPECT_EQ(PlayLv1(dir.path() + "/b", dir.path() + "/b.jsonl"), baked);
    EXPECT_EQ(fs::last_write_time(entry), stamp) << "read back, not baked and written again";
}

// A headless run without --data-dir saves into a temporary folder it removes: its baked meshes go to the user's
// cache folder instead, where the next such run reads them back.
TEST(NavigationCachePlay, RunsOnATemporaryDataFolderShareTheCacheFolder) {
    testing_support::TempDir dir;
    const std::string run = "XDG_CACHE_HOME=" + dir.path() + " " + ARTILLERY_BINARY +
                            " --headless --scene Lv1 --frames 3 --events /dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
    const fs::path folder = fs::path(dir.path()) / "artillery" / "navmesh";
    ASSERT_TRUE(fs::is_directory(folder));
    const fs::path entry = fs::directory_iterator(folder)->path();
    fs::last_write_time(entry, fs::last_write_time(entry) - std::chrono::hours(1));
    const auto stamp = fs::last_write_time(entry);
    ASSERT_EQ(std::system(run.c_str()), 0);
    EXPECT_EQ(fs::last_write_time(entry), stamp) << "read back, not baked and written again";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
