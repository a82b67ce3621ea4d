// The overlook of the level scenes is tilted so the world reads in depth; the crosshair must still meet the
// ground at the aim depth (the camera's height), high and low, or every shell would burst in the air.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "tests/battle/level_fixture.h"

namespace {

class OverlookFraming : public LevelFixture {
protected:
    GameViewUI* hud() const {
        ViewManager* v = ViewManager::instance.get();
        return v ? v->gameViewUI.get() : nullptr;
    }
};

}  // namespace

TEST_F(OverlookFraming, TheCrosshairMeetsTheGroundAtBothHeightsInATiltedView) {
    for (const char* scene : {"Lv1", "Lv3", "Lv12", "Lv22", "Lv30"}) {
        SCOPED_TRACE(scene);
        Load(scene, 1);
        CameraControl* cam = CameraControl::intance.get();
        ASSERT_TRUE(cam && hud());
        cam->ChangeCamera();
        EXPECT_EQ(cam->pose(), "overlook");
        // Tilted, neither straight down nor level: the sky's edge or the hills show in the upper part.
        const pf::Vector3 fwd = cam->transform()->forward();
        EXPECT_NEAR(std::asin(-fwd.y) * pf::Mathf::Rad2Deg, 55, 0.5f);
        const pf::Vector3 high = hud()->AimPoint();
        EXPECT_NEAR(high.y, 0, 0.05f);
        EXPECT_NEAR(cam->transform()->position().y, 50, 0.01f);
        // The ground point stands ahead of the camera: 50 x tan(17.5 degrees).
        EXPECT_NEAR(high.z - cam->transform()->position().z, 15.76f, 0.05f);

        // The low camera (the HUD's down button) keeps the crosshair on the ground.
        hud()->IsCompleteMove = true;
        hud()->BtnMoveCamera_Down();
        Step(180);
        EXPECT_NEAR(cam->transform()->position().y, 25, 0.1f);
        const pf::Vector3 low = hud()->AimPoint();
        EXPECT_NEAR(low.y, 0, 0.05f);
        EXPECT_NEAR(low.z - cam->transform()->position().z, 7.88f, 0.05f);
    }
}
