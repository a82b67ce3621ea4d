// "Lv3" played through the driver as a player would: its start button flies the scripted camera path, the
// crates burst five seconds into the scene, and the W key lowers the camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constant.h"
#include "platform/camera.h"
#include "platform/driver/driver.h"
#include "platform/prefs.h"
#include "tests/support/script_play.h"

using pf::Json;
using testing_support::EventsOf;

namespace {
class LevelCameraPath : public testing_support::ScriptPlayTest {};
}  // namespace

TEST_F(LevelCameraPath, TheStartButtonFliesThePathOnceAndWLowersTheCamera) {
    pf::Driver d(testing_support::ScriptRun("Lv3", "at 0.5 await BtnStart\nclick BtnStart\n+6 key W\n+1 quit\n", 12));
    std::string error;
    ASSERT_TRUE(d.Start(error)) << error;
    Constant::Instance().CurLevel = 3;
    pf::PlayerPrefs::SetInt("Level", 3);
    float yBeforeKey = -1;
    while (d.Frame()) {
        // The key goes down 6 s after the click, which comes at 0.5 s or a frame later.
        if (const pf::Camera* cam = pf::Camera::main(); cam && d.engine().frameCount() < 60 * 6.4)
            yBeforeKey = cam->transform()->position().y;
    }
    ASSERT_TRUE(d.failure().empty()) << d.failure();
    const std::vector<Json> events = d.events();

    std::vector<std::string> steps;
    for (const Json& e : EventsOf(events, "cameraPath"))
        steps.push_back(e["state"].get<std::string>() + " " + e["motion"].get<std::string>());
    EXPECT_EQ(steps, (std::vector<std::string>{"begin Move", "end Move", "begin Rotate", "end Rotate", "begin Move",
                                               "end Move"}));
    ASSERT_EQ(steps.size(), 6u);
    const Json end = EventsOf(events, "cameraPath").back();
    EXPECT_NEAR(end["x"].get<float>(), 0, 1e-3f);
    EXPECT_NEAR(end["y"].get<float>(), 50, 1e-3f);
    EXPECT_NEAR(end["z"].get<float>(), 5, 1e-3f);
    EXPECT_EQ(EventsOf(events, "gameStart").size(), 1u);

    // Two crates burst at 5 s; the wall's pieces took its place at 1 s.
    int crates = 0, wall = 0;
    for (const Json& e : EventsOf(events, "fragments")) {
        if (e["effect"] == "BlowUp") {
            ++crates;
            EXPECT_NEAR(e["t"].get<float>(), 5.0f, 0.05f);
        } else if (e["effect"] == "BlowPartUp") {
            ++wall;
            EXPECT_NEAR(e["t"].get<float>(), 1.0f, 0.05f);
        }
    }
    EXPECT_EQ(crates, 2);
    EXPECT_EQ(wall, 1);

    EXPECT_NEAR(yBeforeKey, 50, 1e-3f) << "back at the overlook";
    const float y = pf::Camera::main()->transform()->position().y;
    EXPECT_NEAR(y, 50 - 10 * 1.0f, 0.5f) << "W: down at 10 a second";
}
