// The pictures tools/pictures takes, against the committed references in tests/data/pictures/ (compared tile by
// tile by colour, so a new renderer version passes), and what a picture must show: the units' shadows on the
// lit ground, the fireball of a blast.
//
// New references after a change to what these moments show (one command, with the dev build's game):
//     tools/pictures references
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "platform/camera.h"
#include "platform/json.h"
#include "platform/driver/driver.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/run_command.h"
#include "tests/window/offscreen_gl.h"
#include "tests/window/tile_histogram.h"

using namespace pf;
using testing_support::CompareTiles;

namespace {

const std::string kSource = ARTILLERY_SOURCE_DIR;
constexpr int kTile = 8;
constexpr float kFarTile = 2.0f;  // bins: further than this a tile shows something else

// Alike: at most one tile in fifty shows something else (a particle, an edge), and on the whole the colours
// moved less than a bin.
bool Alike(const testing_support::TileDifference& d) { return d.far * 50 <= d.tiles && d.mean < 1.0f; }

// The moments the tests look at, taken once for the whole binary: the references' size, and the overlook at the
// window's default size for the shadows.
struct Shots {
    testing_support::TempDir dir;
    std::string small, full, output;
    bool ok = false;
};

const Shots& TakeShots() {
    static Shots s;
    static bool taken = false;
    if (taken) return s;
    taken = true;
    s.small = s.dir.path() + "/small";
    s.full = s.dir.path() + "/full";
    const std::string tool = "ARTILLERY=" + std::string(ARTILLERY_BINARY) + " python3 " + kSource + "/tools/pictures ";
    const std::string cmd = tool + "--size 270x480 --out " + s.small + " overlook start blast 2>&1 && " + tool + "--out " +
                            s.full + " overlook 2>&1";
    const auto r = testing_support::RunCommand(cmd);
    s.output += r.out;
    s.ok = r.status == 0;
    return s;
}

#define REQUIRE_SHOTS()                                                       \
    do {                                                                      \
        {                                                                     \
            testing_support::OffscreenGl gl("probe", 16, 16);                 \
            if (!gl.ctx) SKIP_OR_FAIL_WITHOUT_GL(gl.why);                     \
        }                                                                     \
        ASSERT_TRUE(TakeShots().ok) << TakeShots().output;                    \
    } while (0)

Texture2D Load(const std::string& path) {
    Texture2D t;
    std::string error;
    EXPECT_TRUE(t.LoadImage(path, &error)) << path << ": " << error;
    return t;
}

float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// A bright fire colour: red leads, blue trails far behind (yellow-white core, orange flames).
bool Fire(Color c) { return c.r > 0.75f && c.r >= c.g && c.g >= c.b && c.r - c.b > 0.3f; }

// Where the blast of a headless run of the same level and script stands on a picture `width` pixels across (the
// game's screen is 1080 wide), seen by the camera at `seconds`; z <= 0 when there was no blast or no camera.
Vector3 BlastOnScreen(const std::string& scene, const std::string& script, float seconds, int width) {
    RunSettings s;
    s.headless = true;
    s.memoryPrefs = true;
    s.keepEvents = true;
    s.scene = scene;
    std::ifstream in(kSource + "/scripts/pictures/" + script);
    std::stringstream text;
    text << in.rdbuf();
    s.scriptText = text.str();
    s.seconds = seconds + 1;  // a run otherwise ends with its script, as the window's does not before --at
    Driver d(s);
    std::string error;
    EXPECT_TRUE(d.Start(error)) << error;
    while (d.clock() < seconds - 1e-4 && d.Frame()) {
    }
    Camera* cam = Camera::main();
    for (const Json& e : d.events())
        if (e.value("type", "") == "explosion" && cam) {
            const Json& c = e["centre"];
            const Vector3 p = cam->WorldToScreenPoint({c[0].get<float>(), c[1].get<float>(), c[2].get<float>()});
            const float k = static_cast<float>(width) / 1080.0f;
            return {p.x * k, p.y * k, p.z};
        }
    ADD_FAILURE() << "no blast by " << seconds << " s in " << d.events().size() << " events; camera " << (cam != nullptr);
    return {0, 0, -1};
}

}  // namespace

// The metric itself, on the committed references (no GL needed): a picture matches itself and a copy a renderer
// could draw (colours off by a few levels, one pixel over), and not another screen.
TEST(Pictures, TheTileDistancePassesRenderingNoiseAndTellsScreensApart) {
    const Texture2D overlook = Load(kSource + "/tests/data/pictures/overlook.png");
    const Texture2D start = Load(kSource + "/tests/data/pictures/start.png");
    ASSERT_GT(overlook.width(), 0);

    const auto same = CompareTiles(overlook, overlook, kTile, kFarTile);
    EXPECT_EQ(same.far, 0);
    EXPECT_EQ(same.worst, 0);

    Texture2D noisy(overlook.width(), overlook.height());
    for (int y = 0; y < overlook.height(); ++y)
        for (int x = 0; x < overlook.width(); ++x) {
            const Color c = overlook.GetPixel(x + 1, y);  // one pixel over
            const float shift = ((x + y) % 2 ? 4.0f : -4.0f) / 255.0f;
            noisy.SetPixel(x, y, {std::clamp(c.r + shift, 0.f, 1.f), std::clamp(c.g + shift, 0.f, 1.f), std::clamp(c.b - shift, 0.f, 1.f), 1});
        }
    const auto noise = CompareTiles(noisy, overlook, kTile, kFarTile);
    EXPECT_TRUE(Alike(noise)) << noise.far << " far tiles, mean " << noise.mean;

    const auto other = CompareTiles(start, overlook, kTile, kFarTile);
    EXPECT_FALSE(Alike(other));
    EXPECT_GT(other.far, other.tiles / 4) << "the start screen is not the overlook";

    Texture2D half(overlook.width() / 2, overlook.height() / 2);
    EXPECT_EQ(CompareTiles(half, overlook, kTile, kFarTile).far, 1) << "sizes differ";
}

TEST(Pictures, TheOverlookTheStartScreenAndABlastMatchTheirReferences) {
    REQUIRE_SHOTS();
    for (const char* name : {"overlook", "start", "blast"}) {
        SCOPED_TRACE(name);
        const Texture2D pic = Load(TakeShots().small + "/" + name + ".png");
        const Texture2D ref = Load(kSource + "/tests/data/pictures/" + name + ".png");
        const auto d = CompareTiles(pic, ref, kTile, kFarTile);
        // A few tiles may differ (a particle, an edge); a moved or missing element moves many.
        EXPECT_TRUE(Alike(d)) << d.far << " of " << d.tiles << " tiles differ; the worst (" << d.worst
                                       << " bins) at " << d.worstX << ", " << d.worstY
                                       << " (bottom-left origin), mean " << d.mean
                                       << ". New references: tools/pictures references";
    }
}

// Beside each soldier, ground of the lit ground's hue but much darker: its shadow (the soldiers stand clear of
// the HUD and the tip's panel in the overlook).
TEST(Pictures, SoldiersCastShadowsOnTheLitGround) {
    REQUIRE_SHOTS();
    const Texture2D pic = Load(TakeShots().full + "/overlook.png");
    ASSERT_EQ(pic.width(), 540);
    RunSettings s;
    s.headless = true;
    s.memoryPrefs = true;
    s.scene = "Lv1";
    Driver d(s);
    std::string error;
    ASSERT_TRUE(d.Start(error)) << error;
    while (d.clock() < 1.0 - 1e-5 && d.Frame()) {
    }
    ASSERT_NE(Camera::main(), nullptr);
    for (const char* name : {"Soldier_1", "Soldier_2"}) {
        SCOPED_TRACE(name);
        GameObject* unit = GameObject::Find(name);
        ASSERT_NE(unit, nullptr);
        const Vector3 p = Camera::main()->WorldToScreenPoint(unit->transform()->position());
        const int cx = static_cast<int>(p.x * 0.5f), cy = static_cast<int>(p.y * 0.5f);
        ASSERT_TRUE(p.z > 0 && cx > 60 && cx < 480 && cy > 60 && cy < 900) << cx << ", " << cy;

        // The lit ground round about: a ring outside the soldier and its shadow. The ground is grass with
        // patches of earth, so a pixel is compared with the ring's pixels of its own hue.
        struct Lit {
            float hue, luminance;
        };
        std::vector<Lit> ring;
        for (int y = -60; y <= 60; y += 2)
            for (int x = -60; x <= 60; x += 2) {
                const float r = std::hypot(static_cast<float>(x), static_cast<float>(y));
                const Color c = pic.GetPixel(cx + x, cy + y);
                if (r >= 45 && r <= 60 && c.g > c.b) ring.push_back({c.g / std::max(c.r, 0.01f), Luminance(c)});
            }
        ASSERT_GT(ring.size(), 200u) << "grass or earth round the soldier, not the sky or a panel";

        int shade = 0;
        for (int y = -30; y <= 30; ++y)
            for (int x = -30; x <= 30; ++x) {
                const Color c = pic.GetPixel(cx + x, cy + y);
                if (c.g <= c.b) continue;
                const float h = c.g / std::max(c.r, 0.01f);
                std::vector<float> alike;
                for (const Lit& l : ring)
                    if (std::fabs(l.hue - h) < 0.2f * l.hue) alike.push_back(l.luminance);
                if (alike.size() < ring.size() / 10) continue;
                std::nth_element(alike.begin(), alike.begin() + alike.size() / 2, alike.end());
                if (Luminance(c) < 0.7f * alike[alike.size() / 2]) ++shade;
            }
        RecordProperty(name, shade);
        EXPECT_GE(shade, 30) << "shadowed ground pixels round " << cx << ", " << cy;
    }
}

// Where the shell meets the tank, a fireball: many bright fire-coloured pixels round the blast's centre.
TEST(Pictures, ABlastShowsAFireball) {
    REQUIRE_SHOTS();
    const Texture2D pic = Load(TakeShots().small + "/blast.png");
    // The picture's run, headless: the blast's centre as its camera sees it at the picture's time.
    const Vector3 at = BlastOnScreen("Lv1", "ride.script", 7.3f, pic.width());
    ASSERT_GT(at.z, 0);
    int fire = 0;
    float sx = 0, sy = 0;
    for (int y = -60; y <= 60; ++y)
        for (int x = -60; x <= 60; ++x) {
            if (x * x + y * y > 3600) continue;
            if (Fire(pic.GetPixel(static_cast<int>(at.x) + x, static_cast<int>(at.y) + y))) ++fire, sx += x, sy += y;
        }
    RecordProperty("fire", fire);
    EXPECT_GE(fire, 300) << "fire-coloured pixels round " << at.x << ", " << at.y;
    if (fire > 0) {
        EXPECT_LT(std::hypot(sx / fire, sy / fire), 30) << "the fire is centred on the blast";
    }

}
