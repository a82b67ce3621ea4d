// A shot in "Lv1" as a player sees it, offscreen: the shell's smoke trail in flight, the blast's fire, then the
// smoke and the scorch mark it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "platform/driver/window_backend.h"
#include "platform/texture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/run_command.h"
#include "tests/window/offscreen_gl.h"

using namespace pf;

namespace {

bool GlOrSkip(std::string& why) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return WindowBackendAvailable(why);
}

// A picture of Lv1 at game time `at`, the first soldier shot at; false when the run failed.
bool ShotAt(const testing_support::TempDir& dir, const std::string& script, float at, Texture2D& pic, std::string& out) {
    const std::string file = dir.path() + "/at" + std::to_string(static_cast<int>(at * 100)) + ".png";
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") +
                            ARTILLERY_BINARY + " --scene Lv1 --script " + script + " --screenshot " + file + " --at " +
                            std::to_string(at) + " --data-dir " + dir.path() + "/data 2>&1";
    const auto r = testing_support::RunCommand(cmd);
    out += r.out;
    return r.status == 0 && pic.LoadImage(file);
}

// Pixels of a kind in columns x0..x1 of the battlefield's part of the picture (below the HUD's top row).
template <class F>
int Count(const Texture2D& pic, F is, int x0 = 0, int x1 = 450) {
    int n = 0;
    for (int y = 100; y < 880; ++y)
        for (int x = x0; x < x1; ++x) n += is(pic.GetPixel(x, y));
    return n;
}

bool Fire(Color c) { return c.r > 0.85f && c.g > 0.3f && c.b < 0.45f && c.r > c.g + 0.1f; }
bool PaleSmoke(Color c) { return std::min({c.r, c.g, c.b}) > 0.6f; }
bool DarkSmoke(Color c) {
    return std::max({c.r, c.g, c.b}) < 0.4f && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.1f;
}

}  // namespace

TEST(Effects, AShotTrailsSmokeThenBlowsUpInFireAndLeavesSmoke) {
    std::string why;
    if (!GlOrSkip(why)) {
        SKIP_OR_FAIL_WITHOUT_GL(why);
    }
    testing_support::TempDir dir;
    const std::string script = dir.Write("shot.script", "at 0.5 aim Soldier_1\nfire\n");
    // The shell leaves at about 1.4 s, seen from behind the gun, and lands at about 5.8 s, watched from nearby.
    Texture2D flight, before, blast, after;
    std::string out;
    ASSERT_TRUE(ShotAt(dir, script, 3.0f, flight, out)) << out;
    ASSERT_TRUE(ShotAt(dir, script, 5.6f, before, out)) << out;
    ASSERT_TRUE(ShotAt(dir, script, 6.0f, blast, out)) << out;
    ASSERT_TRUE(ShotAt(dir, script, 6.8f, after, out)) << out;

    const int fireBefore = Count(before, Fire), fireInBlast = Count(blast, Fire), fireAfter = Count(after, Fire);
    // Seen from behind the gun the trail rises up the middle of the picture; the same width beside it is clear.
    const int trail = Count(flight, PaleSmoke, 240, 300), trailBeside = Count(flight, PaleSmoke, 90, 150);
    const int smokeBlast = Count(blast, DarkSmoke), smokeAfter = Count(after, DarkSmoke);
    RecordProperty("fire", fireInBlast);
    RecordProperty("trail", trail);
    RecordProperty("smoke", smokeAfter);
    EXPECT_GT(trail, trailBeside + 300) << "pale smoke behind the shell in flight";
    EXPECT_GT(fireInBlast, fireBefore + 300) << "fire at the blast";
    EXPECT_LT(fireAfter, fireInBlast / 4) << "the fire dies down";
    EXPECT_GT(smokeAfter, smokeBlast / 2 + 300) << "dark smoke over the blast once the fire is out";
}
