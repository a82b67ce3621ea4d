// The orbiting rig and its areas: pure geometry on objects made in code.
#include <cmath>

#include "reward_stage/helicopter.h"
#include "reward_stage/reward_camera.h"
#include "reward_stage/shape_range.h"
#include "tests/reward_stage/stage_fixture.h"

namespace {

using pf::Vector3;

// Fixture that builds rigs and areas from bare objects, so each expected position can be worked
// out by hand from the numbers in the test.
class Rig : public BareStage {
protected:
    ShapeRange* Area(Vector3 centre, float radius) {
        auto* s = pf::GameObject::Create("Area")->AddComponent<ShapeRange>();
        s->Center = centre;
        s->Radius = radius;
        return s;
    }
    Helicopter* MakeRig(Vector3 at, Vector3 aim) {
        pf::GameObject* rig = pf::GameObject::Create("Rig");
        rig->transform()->SetPosition(at);
        pf::GameObject* cam = pf::GameObject::Create("Cam", rig->transform());
        // The camera starts 3 units behind the rig on purpose: finding it at local zero after one
        // frame shows that the rig moved it there.
        cam->transform()->SetLocalPosition(Vector3(0, 0, -3));
        auto* h = rig->AddComponent<Helicopter>();
        h->CircularPosition = aim;
        h->cameraCtr = cam->AddComponent<RewardCameraCtr>();
        return h;
    }
};

TEST_F(Rig, CirclesAtItsGroundSpeedOnlyWhileTheCameraLooks) {
    Helicopter* h = MakeRig(Vector3(20, 15, 0), Vector3(0, 0, 0));
    Step();
    // The radius is measured on the ground plane: x = 20 gives 20, whereas counting the height of
    // 15 would give 25.
    EXPECT_FLOAT_EQ(h->CameraRadius, 20);
    EXPECT_EQ(h->cameraCtr->transform()->localPosition(), Vector3());  // the camera sits on the rig
    const float before = std::atan2(h->transform()->position().z, h->transform()->position().x);
    for (int i = 0; i < 60; ++i) Step();
    const float after = std::atan2(h->transform()->position().z, h->transform()->position().x);
    // 10 units a second on a radius of 20: half a radian, about 28.6 degrees.
    EXPECT_NEAR(std::fabs(after - before), 0.5f, 0.01f);
    EXPECT_NEAR(h->CameraRadius, 20, 0.01f);
    EXPECT_FLOAT_EQ(h->transform()->position().y, 15);
    // Any step of the camera but its looking one must hold the rig; 2 stands for such a step here,
    // and the position is compared exactly.
    h->cameraCtr->Stpe = 2;
    const Vector3 held = h->transform()->position();
    Step(10);
    EXPECT_EQ(h->transform()->position(), held);
}

TEST_F(Rig, ARigOnItsAimPointTurnsOnARadiusOfATenth) {
    Helicopter* h = MakeRig(Vector3(0, 10, 0), Vector3(0, 0, 0));
    Step(2);
    EXPECT_FLOAT_EQ(h->CameraRadius, 0);  // recomputed after the turn: still on the point
    // Forces a radius of 0 into the next turn. Ground speed divided by it would give an endless
    // angle and a position that is not finite; turning about the vertical line through itself must
    // leave the rig where it is.
    h->CameraRadius = 0;
    Step();
    EXPECT_TRUE(std::isfinite(h->transform()->position().x));
    EXPECT_EQ(h->transform()->position(), Vector3(0, 10, 0));
}

TEST_F(Rig, TheAreasKeepItInsideTheOuterAndOutsideTheInner) {
    Helicopter* h = MakeRig(Vector3(60, 7, 50), Vector3(50, 0, 50));
    h->MaxCircular = Area(Vector3(50, 0, 50), 30);
    h->MinCircular = Area(Vector3(50, 0, 50), 5);
    Step();
    h->transform()->SetPosition(Vector3(100, 7, 50));
    // Called directly so that no turn mixes into the result. From x = 100 the rig returns to the
    // outer rim at 50 + 30 = 80, and from x = 51 it is pushed to the inner rim at 50 + 5 = 55. The
    // height of 7 is kept both times.
    h->ClampToAreas();
    EXPECT_LT(Vector3::Distance(h->transform()->position(), Vector3(80, 7, 50)), 1e-4f);
    h->transform()->SetPosition(Vector3(51, 7, 50));
    h->ClampToAreas();
    EXPECT_LT(Vector3::Distance(h->transform()->position(), Vector3(55, 7, 50)), 1e-4f);
}

TEST_F(Rig, CircleRimsBelongToTheCircle) {
    ShapeRange* s = Area(Vector3(50, 0, 50), 30);
    struct Case {
        Vector3 p;
        bool in;
        Vector3 inside, outside;
    };
    // In order: a point on the rim, which both calls leave alone; one inside, pushed out from x =
    // 60 to 80; one outside, pulled in from z = 100 to 80; and the centre, which has no direction
    // to be pushed in and stays. Circle results lie at height 0 whatever height went in.
    for (const Case& c : {Case{{80, 0, 50}, true, {80, 0, 50}, {80, 0, 50}},
                          Case{{60, 9, 50}, true, {60, 0, 50}, {80, 0, 50}},
                          Case{{50, 0, 100}, false, {50, 0, 80}, {50, 0, 100}},
                          Case{{50, 3, 50}, true, {50, 0, 50}, {50, 0, 50}}}) {
        SCOPED_TRACE(c.p.x + c.p.z);
        EXPECT_EQ(s->IsShape(c.p), c.in);
        EXPECT_LT(Vector3::Distance(s->GetPointInside(c.p), c.inside), 1e-4f);
        EXPECT_LT(Vector3::Distance(s->GetPointOutside(c.p), c.outside), 1e-4f);
    }
}

TEST_F(Rig, ABoxClampsInItsOwnFrameAndPushesOutAcrossTheNearestSide) {
    ShapeRange* s = Area(Vector3(), 0);
    s->shap = ShapeRange::ShapType::Box;
    s->LengthAndWidth = pf::Vector2(20, 10);  // 20 along z, 10 along x
    s->transform()->SetPosition(Vector3(100, 0, 0));
    s->transform()->SetEulerAngles(Vector3(0, 90, 0));  // local z is world x, local x is world -z
    // The turned box spans x from 90 to 110 and z from -5 to 5, which decides this and the next
    // two checks.
    EXPECT_TRUE(s->IsShape(Vector3(109, 0, 4)));
    EXPECT_FALSE(s->IsShape(Vector3(111, 0, 0)));
    EXPECT_FALSE(s->IsShape(Vector3(100, 0, 6)));
    // Each axis is clamped by itself and, unlike with a circle, the height is kept.
    EXPECT_LT(Vector3::Distance(s->GetPointInside(Vector3(130, 4, 30)), Vector3(110, 4, 5)), 1e-3f);
    // The side at z = 5 is 1 unit away and the ends in x are 10 away, so the point leaves across
    // z. A point already outside comes back unchanged.
    EXPECT_LT(Vector3::Distance(s->GetPointOutside(Vector3(100, 0, 4)), Vector3(100, 0, 5)), 1e-3f);
    EXPECT_EQ(s->GetPointOutside(Vector3(130, 0, 0)), Vector3(130, 0, 0));
    // Fills the corner points, so it has to run before they are read. p1 and p3 are opposite
    // corners, at local (x, z) of (-5, -10) and (5, 10).
    s->ComputeBoxPoint();
    EXPECT_LT(Vector3::Distance(s->p1, Vector3(90, 0, 5)), 1e-3f);
    EXPECT_LT(Vector3::Distance(s->p3, Vector3(110, 0, -5)), 1e-3f);
}

TEST_F(Rig, RotateRoundTurnsAboutTheCentre) {
    // The offset from the centre is (5, 0, 0); a positive quarter turn about up takes +x to -z,
    // giving (0, 0, -5), and the centre is added back.
    const Vector3 p = Helicopter::RotateRound(Vector3(10, 0, 0), Vector3(5, 0, 0), Vector3::up(), 90);
    EXPECT_LT(Vector3::Distance(p, Vector3(5, 0, -5)), 1e-4f);
}

}  // namespace
