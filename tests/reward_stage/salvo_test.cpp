// The artillery salvo on the authored stage: the fire button, the camera's pose and ride, the shells' arcs
// and blasts, their fallbacks when they meet nothing, and the batteries with one launcher or none.
#include <algorithm>

#include "platform/driver/script.h"
#include "platform/input.h"
#include "reward_stage/reward_camera.h"
#include "reward_stage/reward_weapon.h"
#include "reward_stage/shoot_weapon.h"
#include "tests/reward_stage/stage_fixture.h"

namespace {

using pf::Vector3;
using CameraData = RewardCameraCtr::CameraData;

// Loads the authored stage through Stage, then listens on the event bus, so a test can check both
// the camera's state and the order of the messages that led to it.
class Salvo : public Stage {
protected:
    // The base SetUp must run first: it creates the engine, loads the scene and steps one frame,
    // and the lookups and the bus instance below depend on that.
    void SetUp() override {
        Stage::SetUp();
        battery = Get<ShootWeaponManage>("Battery");
        ctr = Get<RewardCameraCtr>("Main Camera");
        ViewEventManage* bus = ViewEventManage::Instance();
        bus->RegisterAs<CameraData>("SwitchCamera", nullptr, [this](const CameraData& d) { switches.push_back(d); });
        bus->Register("StartPower", nullptr, ViewEventManage::Action([this] { resets.push_back("StartPower"); }));
        bus->Register("BigShowBtn", nullptr, ViewEventManage::Action([this] { resets.push_back("BigShowBtn"); }));
    }
    // Walks the whole scene on every call, so the result is a snapshot: its raw pointers must not
    // be used once the shells have exploded. Tests pair index i with launcher i and take back() as
    // the last launcher's shell, so they rely on root objects being listed in creation order.
    std::vector<ShellMove*> Shells() const {
        std::vector<ShellMove*> out;
        for (pf::GameObject* r : engine->scene()->GetRootGameObjects())
            for (ShellMove* s : r->GetComponentsInChildren<ShellMove>()) out.push_back(s);
        return out;
    }
    // Places a shell without going through a launcher. InitData is not called here, so a test that
    // needs a certain motion must set it itself.
    ShellMove* Shell(Vector3 at) {
        pf::GameObject* g = pf::Instantiate(pf::Resources::LoadTemplate("Prefabs/RewardStage/Shell"), at, pf::Quaternion::identity());
        return g->GetComponent<ShellMove>();
    }
    // Resolves the name to a screen point, then injects press and release before a single Step, so
    // both fall in one frame. That frame counts towards any delay the test measures afterwards.
    void Click(const std::string& name) {
        pf::Vector2 p;
        std::string why;
        ASSERT_TRUE(pf::ResolveClickTarget(name, p, why)) << why;
        pf::Input::InjectPointerDown(p);
        pf::Input::InjectPointerUp(p);
        Step();
    }

    ShootWeaponManage* battery = nullptr;
    RewardCameraCtr* ctr = nullptr;
    // SwitchCamera messages in order of arrival, copied so they can be read after the dispatch.
    std::vector<CameraData> switches;
    // Names of the two reset messages in order of arrival; tests compare the whole vector, so a
    // repeated or swapped message fails.
    std::vector<std::string> resets;
};

// Flight time is horizontal distance over HorizontalSpeed, and the upward speed is gravity times
// half that time. At distance 20 and speed 10 the flight lasts 2 s and the climb starts at 9.8 * 2
// / 2 = 9.8; at distance 5 it lasts 0.5 s and starts at 2.45.
TEST_F(Salvo, TheArcCoversTheDistanceAndComesBackToItsHeight) {
    ShootWeapon* w = battery->shootWeapons.front().get();
    w->HorizontalSpeed = 10;
    w->Gravity = Vector3(0, -9.8f, 0);
    const Vector3 from = w->ShootPoint->transform()->position();
    struct Case {
        Vector3 offset;
        Vector3 speed;
        float flight;
    };
    // The last two cases differ from the muzzle in height only. Their horizontal distance is zero,
    // so the speed must come out as zero and not as a division by zero, and the height offset is
    // ignored.
    for (const Case& c : {Case{{20, 0, 0}, {10, 9.8f, 0}, 2}, Case{{0, 0, -5}, {0, 2.45f, -10}, 0.5f},
                          Case{{0, -5, 0}, {0, 0, 0}, 0}, Case{{0, 7, 0}, {0, 0, 0}, 0}}) {
        SCOPED_TRACE(c.offset.x + 10 * c.offset.z);
        pf::GameObject* g = w->Shoot(from + c.offset);
        ShellMove* s = g->GetComponent<ShellMove>();
        EXPECT_TRUE(s->isMove);
        EXPECT_NEAR(s->Speed.x, c.speed.x, 1e-4f);
        EXPECT_NEAR(s->Speed.y, c.speed.y, 1e-4f);
        EXPECT_NEAR(s->Speed.z, c.speed.z, 1e-4f);
        const Vector3 end = s->GetCurve(c.flight);
        EXPECT_NEAR(end.x, from.x + c.offset.x, 1e-3f);
        EXPECT_NEAR(end.y, from.y, 1e-3f);
        EXPECT_NEAR(end.z, from.z + c.offset.z, 1e-3f);
        // Removed at once, so that no shell of one case is left in the scene for the next.
        pf::DestroyImmediate(g);
    }
}

TEST_F(Salvo, TheFireButtonSendsTheCameraUpFiresEveryLauncherAndRidesTheLastShell) {
    const Vector3 aim(0, 0, 5);
    ctr->Angle = pf::Vector2(0, -4.4f);  // the crosshair on the ground 35 ahead
    Step();
    pf::EventCapture events;
    Click("FireBtn");
    ASSERT_EQ(events.count("rewardSalvo"), 1);
    const auto order = events.of("rewardSalvo")[0];
    const Vector3 p(order["aim"][0], order["aim"][1], order["aim"][2]);
    EXPECT_LT(Vector3::Distance(p, aim), 1.5f);
    EXPECT_FALSE(Find("FireBtn")->activeSelf());
    EXPECT_FALSE(Find("Crosshair")->activeSelf());
    // At once: the salvo pose, the gun model hidden.
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].Stpe, 2);
    EXPECT_EQ(ctr->Stpe, 2);
    EXPECT_LT(Vector3::Distance(ctr->transform()->position(), Find("SalvoCameraPose")->transform()->position()), 1e-4f);
    EXPECT_FALSE(Find("Gun")->activeSelf());

    // With Click's own frame this makes 70 frames, about 1.17 s, just short of the 1.2 s launch
    // delay. The six frames that follow bring it to about 1.27 s, just past it.
    StepSeconds(1.15f);
    EXPECT_TRUE(Shells().empty());
    StepSeconds(0.1f);
    const auto shells = Shells();
    ASSERT_EQ(shells.size(), 4u);
    // Each launcher aims at its own place in the battery's pattern around the point.
    for (size_t i = 0; i < shells.size(); ++i) {
        const pf::Transform* l = battery->shootWeapons[i]->transform();
        const Vector3 want = p + (l->position() - l->parent()->position());
        const ShellMove* s = shells[i];
        // 14 is the horizontal speed expected of the authored launchers; the flight time is the
        // ground distance divided by it. Changing that speed in the scene means changing it here.
        const float flight = pf::Vector2(want.x - s->Begin.x, want.z - s->Begin.z).magnitude() / 14.0f;
        const Vector3 end = s->GetCurve(flight);
        EXPECT_NEAR(end.x, want.x, 1e-3f) << i;
        EXPECT_NEAR(end.z, want.z, 1e-3f) << i;
    }
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[1].Stpe, 1);
    EXPECT_EQ(switches[1].trget.get(), shells.back()->transform()->Find("CameraPos")->gameObject());
    // The camera takes the mount's pose of the frame before: it steps before the shell does.
    const pf::Transform* mount = shells.back()->transform()->Find("CameraPos");
    Vector3 was = mount->position();
    // The ride never lets the camera sink below height 2, so the expected position gets the same
    // floor.
    was.y = std::max(was.y, 2.0f);
    Step();
    EXPECT_LT(Vector3::Distance(ctr->transform()->position(), was), 1e-4f);
    // The rotation is compared with the mount's after the step, while the camera took the earlier
    // one, so the tolerance has to cover one frame of turning.
    EXPECT_LT(pf::Quaternion::Angle(ctr->transform()->rotation(), mount->rotation()), 5.0f);

    // Every shell blasts on the ground; the camera waits 2 s once the ridden one is gone, then comes back.
    int frames = 0;
    while (!Shells().empty() && frames++ < 60 * 8) Step();
    ASSERT_TRUE(Shells().empty());
    const auto booms = events.of("rewardShellBoom");
    ASSERT_EQ(booms.size(), 4u);
    for (const auto& b : booms) EXPECT_EQ(b["cause"], "contact");
    // The camera gets one more frame to notice that the shell it rode is gone and to enter the
    // waiting step.
    Step();
    EXPECT_EQ(ctr->Stpe, 3);
    StepSeconds(1.9f);
    EXPECT_EQ(ctr->Stpe, 3);
    EXPECT_TRUE(resets.empty());
    StepSeconds(0.2f);
    EXPECT_EQ(ctr->Stpe, 0);
    EXPECT_EQ(resets, (std::vector<std::string>{"StartPower", "BigShowBtn"}));
    EXPECT_EQ(ctr->transform()->position(), ctr->InitPos);
    EXPECT_EQ(ctr->Angle, pf::Vector2());
    EXPECT_TRUE(Find("FireBtn")->activeSelf());
    EXPECT_TRUE(Find("Crosshair")->activeSelf());
    EXPECT_TRUE(Find("Gun")->activeSelf());
}

// The boundary is exclusive: at 5.99 the soldier drops from 1000 to 400, while at exactly 6 he
// keeps all 1000.
TEST_F(Salvo, AShellHurtsNpcsStrictlyWithinItsRangeAndTheDeadAreLeftAlone) {
    NpcBase* near = SpawnStanding("Soldier", Vector3(5.99f, 0, 0));
    NpcBase* rim = SpawnStanding("Soldier", Vector3(0, 0, 6));
    NpcBase* dead = SpawnStanding("Soldier", Vector3(-3, 0, 0));
    Step(2);
    dead->ReDamage(5000, Vector3());
    ShellMove* s = Shell(Vector3(0, 0, 0));
    s->Damage = 600;
    ASSERT_FLOAT_EQ(s->BoomRange, 6);
    // Capture starts after the third soldier has been killed, so a count of zero deaths means the
    // blast did not report him a second time.
    pf::EventCapture events;
    s->Explode("contact");
    EXPECT_FLOAT_EQ(near->Hp, 400);
    EXPECT_FLOAT_EQ(rim->Hp, 1000);
    EXPECT_FLOAT_EQ(dead->Hp, 0);
    EXPECT_NE(Find("Boom"), nullptr);
    Step();
    EXPECT_TRUE(Shells().empty());
    EXPECT_EQ(events.count("rewardNpcDeath"), 0);
}

TEST_F(Salvo, AShellThatMeetsNothingExplodesAfterTenSecondsOrBelowMinusFifty) {
    pf::EventCapture events;
    // Hovering: no speed and no gravity.
    ShellMove* hover = Shell(Vector3(0, 30, 0));
    hover->InitData(Vector3(), Vector3(), 10);
    // Falling past the edge of the ground.
    ShellMove* fall = Shell(Vector3(200, 5, 0));
    // From height 5 with a pull of 40 the height is 5 - 20t², which passes -50 after about 1.66 s,
    // so this blast comes long before the hovering shell's.
    fall->InitData(Vector3(), Vector3(0, -40, 0), 10);
    StepSeconds(9.9f);
    ASSERT_EQ(events.count("rewardShellBoom"), 1);
    EXPECT_EQ(events.of("rewardShellBoom")[0]["cause"], "fall");
    EXPECT_LT(events.of("rewardShellBoom")[0]["centre"][1].get<float>(), -50);
    EXPECT_TRUE(hover->alive());
    StepSeconds(0.2f);
    ASSERT_EQ(events.count("rewardShellBoom"), 2);
    EXPECT_EQ(events.of("rewardShellBoom")[1]["cause"], "timeout");
}

TEST_F(Salvo, AShellThatLeftTheWorldStillBringsTheCameraBack) {
    // The last shell is aimed far outside the stage: it never touches anything.
    ctr->Angle = pf::Vector2(0, 3.2f);
    Step();
    // Sent straight over the bus, since no click on the ground could give a point this far away.
    // At a speed of 14 the flight would take over 140 s, so the shell's ten-second limit ends it;
    // with the 2 s wait, the camera is back within the 15 s the loop allows.
    ViewEventManage::Instance()->Distribution("OpenFire", Vector3(0, 0, 2000));
    StepSeconds(1.3f);
    ASSERT_EQ(ctr->Stpe, 1);
    int frames = 0;
    while (ctr->Stpe != 0 && frames++ < 60 * 15) Step();
    EXPECT_EQ(ctr->Stpe, 0);
    EXPECT_EQ(resets, (std::vector<std::string>{"StartPower", "BigShowBtn"}));
}

TEST_F(Salvo, ABatteryWithOneLauncherFiresItAndTheCameraRidesItsShell) {
    battery->shootWeapons.resize(1);
    battery->OpenFire(Vector3(0, 0, 10));
    // OpenFire was called outside a frame, so these 75 frames alone must outlast the 1.2 s delay.
    StepSeconds(1.25f);
    const auto shells = Shells();
    ASSERT_EQ(shells.size(), 1u);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[1].trget.get(), shells[0]->transform()->Find("CameraPos")->gameObject());
    // A mount lower than 2 keeps the camera at height 2.
    shells[0]->isMove = false;
    // The shell has been stopped first; otherwise its arc would overwrite this position during the
    // step.
    shells[0]->transform()->SetPosition(Vector3(0, -0.5f, 0));
    Step();
    EXPECT_FLOAT_EQ(ctr->transform()->position().y, 2);
}

TEST_F(Salvo, AnEmptyBatteryBringsTheCameraAndTheFireButtonBackAtOnce) {
    battery->shootWeapons.clear();
    Step();
    ctr->Angle = pf::Vector2(30, -10);
    Step();
    Click("FireBtn");
    // The salvo pose, then straight back to the look the player had; nothing waits in step 3.
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0].Stpe, 2);
    EXPECT_EQ(switches[1].Stpe, 0);
    // Both switches fell within Click's single frame: without launchers there is no 1.2 s delay to
    // wait out.
    EXPECT_EQ(ctr->Stpe, 0);
    EXPECT_EQ(resets, (std::vector<std::string>{"StartPower", "BigShowBtn"}));
    EXPECT_EQ(ctr->transform()->position(), ctr->InitPos);
    EXPECT_TRUE(Find("FireBtn")->activeSelf());
    EXPECT_TRUE(Find("Crosshair")->activeSelf());
    EXPECT_TRUE(Find("Gun")->activeSelf());
    StepSeconds(2.1f);
    EXPECT_EQ(resets.size(), 2u);  // no late reset follows
    EXPECT_EQ(ctr->Stpe, 0);
}

TEST_F(Salvo, ALauncherWithoutAFlyingShellFiresAStillOneThatGoesInTenSeconds) {
    ShootWeapon* w = battery->shootWeapons.front().get();
    w->bullet = pf::Resources::LoadTemplate("Prefabs/RewardStage/HitGround");
    // Held by handle because the object is destroyed during the test, and alive() can still be
    // asked after that.
    pf::Handle<pf::GameObject> still = w->Shoot(Vector3(0, 0, 10));
    ASSERT_TRUE(still.alive());
    EXPECT_NE(Find("LaunchFlash"), nullptr);
    StepSeconds(9.9f);
    EXPECT_TRUE(still.alive());
    StepSeconds(0.2f);
    EXPECT_FALSE(still.alive());
}

}  // namespace
