// The windowed backend run as a player runs it, offscreen: what a picture of "Lv1" shows, and a scripted
// sequence that ends as it does headless.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "platform/camera.h"
#include "platform/driver/driver.h"
#include "platform/driver/window_backend.h"
#include "platform/json.h"
#include "platform/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"
#include "tests/support/temp_dir.h"
#include "tests/support/run_command.h"
#include "tests/window/offscreen_gl.h"

using namespace pf;

// Mesa keeps small allocations of the GL driver it unloads: LeakSanitizer would report them in this binary.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

const char* kEnv = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";

int RunGame(const std::string& args, std::string& out) {
    const auto r = testing_support::RunCommand(std::string(kEnv) + ARTILLERY_BINARY + " " + args + " 2>&1");
    out += r.out;
    return r.status;
}

// Whether this machine can make an offscreen GL 3.3 context; false with the reason.
bool OffscreenGl(std::string& why) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!WindowBackendAvailable(why)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!c) why = SDL_GetError();
    if (c) SDL_GL_DeleteContext(c);
    if (w) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return c != nullptr;
}

#define REQUIRE_OFFSCREEN_GL()          \
    do {                                \
        std::string why;                \
        if (!OffscreenGl(why)) SKIP_OR_FAIL_WITHOUT_GL(why); \
    } while (0)

float Distance(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }
float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

std::vector<Json> ReadEvents(const std::string& file) {
    std::vector<Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(Json::parse(line));
    return out;
}

// Where the game's screen points land in a picture of the default 540 x 960 window (the game sees a
// 1080 x 1920 screen scaled to fit).
Vector2 PicturePoint(Vector3 screen) { return {screen.x * 0.5f, screen.y * 0.5f}; }

}  // namespace

TEST(Window, Level1PictureShowsTheGroundUnitsAndHud) {
    REQUIRE_OFFSCREEN_GL();
    testing_support::TempDir dir;
    const std::string shot = dir.path() + "/lv1.png";
    std::string out;
    ASSERT_EQ(RunGame("--scene Lv1 --screenshot " + shot + " --at 1 --data-dir " + dir.path() + "/data", out), 0) << out;
    Texture2D pic;
    ASSERT_TRUE(pic.LoadImage(shot)) << out;
    ASSERT_EQ(pic.width(), 540);
    ASSERT_EQ(pic.height(), 960);

    // Not blank: many colours across the picture.
    int distinct = 0;
    Color last = pic.GetPixel(0, 0);
    for (int y = 0; y < pic.height(); y += 7)
        for (int x = 0; x < pic.width(); x += 7)
            if (Distance(pic.GetPixel(x, y), last) > 0.05f) ++distinct, last = pic.GetPixel(x, y);
    EXPECT_GT(distinct, 40);

    // The ground fills the lower screen, green.
    const Color ground = pic.GetPixel(60, 120);
    EXPECT_GT(ground.g, ground.r + 0.1f);
    EXPECT_GT(ground.g, ground.b + 0.1f);

    // Units stand where the main camera sees them, in their own colours (the same level, headless).
    RunSettings s;
    s.headless = true;
    s.memoryPrefs = true;
    s.scene = "Lv1";
    Driver d(s);
    std::string error;
    ASSERT_TRUE(d.Start(error)) << error;
    while (d.engine().time() < 1.0f - 1e-5f && d.Frame()) {
    }
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    int seen = 0;
    for (const char* name : {"Tank_1", "Friend_2", "Soldier_1", "Soldier_2", "Friend_1"}) {
        GameObject* unit = GameObject::Find(name);
        ASSERT_NE(unit, nullptr) << name;
        const Transform* body = unit->transform()->Find("Body");
        const Vector3 at = cam->WorldToScreenPoint(body ? body->position() : unit->transform()->position());
        const Vector2 p = PicturePoint(at);
        if (at.z <= 0 || p.x < 3 || p.x >= 537 || p.y < 3 || p.y >= 957) continue;  // out of the camera's view
        ++seen;
        float best = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                best = std::max(best, Distance(pic.GetPixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy), ground));
        EXPECT_GT(best, 0.15f) << name << " is not drawn at " << p.x << ", " << p.y;
    }
    EXPECT_GE(seen, 2) << "units in the camera's view";
    // Every text the UI shows is drawn inside its rectangle, in its colour.
    int texts = 0, shaded = 0;
    UIModule* ui = UIModule::get();
    ASSERT_NE(ui, nullptr);
    for (const auto& draw : ui->drawOrder())
            for (Graphic* g : draw.graphics) {
                auto* t = dynamic_cast<Text*>(g);
                if (!t || t->text.empty() || !t->isActiveAndEnabled() || t->color.a < 0.5f) continue;
                const Rect b = t->placement().bounds;
                float best = 9;
                for (float y = b.y; y < b.y + b.height; y += 2)
                    for (float x = b.x; x < b.x + b.width; x += 2)
                        best = std::min(best, Distance(pic.GetPixel(static_cast<int>(x * 0.5f), static_cast<int>(y * 0.5f)), t->color));
                EXPECT_LT(best, 0.3f) << "text \"" << t->text << "\"";
                ++texts;
                // A dark shadow or outline shows round the letters, over the light battlefield too.
                const Shadow* shade = t->gameObject()->GetComponent<Shadow>();
                if (!shade || !shade->IsActive() || shade->effectColor.a < 0.5f || Luminance(shade->effectColor) > 0.2f) continue;
                float darkest = 1;
                for (float y = b.y; y < b.y + b.height; y += 1)
                    for (float x = b.x; x < b.x + b.width; x += 1)
                        darkest = std::min(darkest, Luminance(pic.GetPixel(static_cast<int>(x * 0.5f), static_cast<int>(y * 0.5f))));
                EXPECT_LT(darkest, 0.25f) << "the shadow of text \"" << t->text << "\"";
                ++shaded;
            }
    EXPECT_GE(texts, 1) << "the HUD shows its shell count at least";
    EXPECT_GE(shaded, 3) << "the HUD's level, kill count and shell count are shaded";
    RecordProperty("uiTexts", texts);

    // The picture against its reference: Pictures.TheOverlookTheStartScreenAndABlastMatchTheirReferences
    // (picture_test.cpp) compares this moment tile by tile.
}

TEST(Window, AScriptedSequenceEndsAsItDoesHeadless) {
    REQUIRE_OFFSCREEN_GL();
    testing_support::TempDir dir;
    // Presses, a drag across the battlefield, taps; then a shell at each target wins the level.
    const std::string script = dir.Write("play.script",
                                         "at 0.5 press 540 700\n+0.1 move 600 760\n+0.1 move 700 820\n+0.1 release 700 820\n"
                                         "+0.3 tap 540 1700\n+0.3 tap 900 300\n"
                                         "+1 aim Soldier_1\nfire\naim Soldier_2\nfire\naim Tank_1\nfire\n+8 quit\n");
    std::string out;
    ASSERT_EQ(RunGame("--headless --scene Lv1 --script " + script + " --data-dir " + dir.path() + "/h --events " +
                          dir.path() + "/h.jsonl",
                      out),
              0)
        << out;
    std::string windowOut;
    ASSERT_EQ(RunGame("--fixed-step --scene Lv1 --script " + script + " --data-dir " + dir.path() + "/w --events " +
                          dir.path() + "/w.jsonl",
                      windowOut),
              0)
        << windowOut;
    // A run that fell back to headless would match trivially.
    EXPECT_EQ(windowOut.find("running headless"), std::string::npos) << windowOut;
    const std::vector<Json> headless = ReadEvents(dir.path() + "/h.jsonl"), windowed = ReadEvents(dir.path() + "/w.jsonl");
    ASSERT_FALSE(headless.empty());
    auto of = [](const std::vector<Json>& all, const char* type) {
        std::vector<Json> out;
        for (const Json& e : all)
            if (e.value("type", "") == type) out.push_back(e);
        return out;
    };
    ASSERT_EQ(of(headless, "levelEnd").size(), 1u) << out;
    EXPECT_TRUE(of(headless, "levelEnd")[0]["win"].get<bool>());
    EXPECT_EQ(of(windowed, "levelEnd"), of(headless, "levelEnd"));
    EXPECT_EQ(of(windowed, "quit"), of(headless, "quit"));
    // Frame for frame the same game: every event, in order, at the same game time.
    ASSERT_EQ(windowed.size(), headless.size());
    for (size_t i = 0; i < headless.size(); ++i) EXPECT_EQ(windowed[i], headless[i]) << "event " << i;
}

TEST(Window, WithoutADisplayTheGameSaysSoAndRunsHeadless) {
    testing_support::TempDir dir;
    std::string out;
    const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 ") +
                            ARTILLERY_BINARY + " --scene Lv1 --frames 3 --data-dir " + dir.path() + " 2>&1";
    out = testing_support::RunCommand(cmd).out;
    EXPECT_NE(out.find("no window (no display"), std::string::npos) << out;
    EXPECT_NE(out.find("running headless"), std::string::npos) << out;
}

// A picture owed is never skipped silently: no display fails with status 1 and the reason, a script that ends
// early still lets the run reach --at, and a run limited to end before --at fails.
TEST(Window, AScreenshotIsTakenOrItsAbsenceIsAFailure) {
    testing_support::TempDir dir;
    const std::string shot = dir.path() + "/shot.png";
    std::string out;
    const std::string noDisplay = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 ") +
                                  ARTILLERY_BINARY + " --scene Lv1 --screenshot " + shot + " --data-dir " + dir.path() +
                                  "/n 2>&1";
    const auto r = testing_support::RunCommand(noDisplay);
    out = r.out;
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_NE(out.find("--screenshot needs a window: no display"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(shot));

    REQUIRE_OFFSCREEN_GL();
    const std::string script = dir.Write("short.script", "at 0.1 press 10 10\n+0.05 release 10 10\n");
    out.clear();
    EXPECT_EQ(RunGame("--scene Lv1 --script " + script + " --screenshot " + shot + " --at 1 --data-dir " + dir.path() + "/w",
                      out),
              0)
        << out;
    EXPECT_TRUE(std::filesystem::exists(shot)) << out;

    const std::string late = dir.path() + "/late.png";
    out.clear();
    EXPECT_EQ(RunGame("--scene Lv1 --seconds 0.5 --screenshot " + late + " --at 1 --data-dir " + dir.path() + "/w", out), 1)
        << out;
    EXPECT_NE(out.find("before --at 1: no screenshot"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(late));
}
