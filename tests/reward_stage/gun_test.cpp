// The player's gun on the authored stage, driven by the finger on the drag area: the fire cadence, head and
// body hits, the hit effects and sounds, and the NPCs' shots lowering the player's hit points.
#include <cmath>

#include "battle/camera/grey_filters.h"
#include "platform/animation.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/image.h"
#include "reward_stage/reward_bullets.h"
#include "reward_stage/reward_camera.h"
#include "reward_stage/reward_weapon.h"
#include "tests/reward_stage/stage_fixture.h"

namespace {

using pf::Vector3;

// Fixture for firing the real gun through injected pointer events. Stage::SetUp has to run first,
// as the lookups below search the stage it loads. The tests share one pattern: aim, start an event
// capture, fire, step through the flight, then read hit points, sounds and effects.
class Gun : public Stage {
protected:
    void SetUp() override {
        Stage::SetUp();
        gun = Get<RewardWeapon>("Main Camera");
        ctr = Get<RewardCameraCtr>("Main Camera");
        muzzle = At("Main Camera/Gun/Muzzle")->transform();
    }
    // Where the finger rests: the drag area, clear of the HUD's controls.
    static pf::Vector2 Finger() { return {300, 1300}; }
    void Press() { pf::Input::InjectPointerDown(Finger()); }
    void Release() { pf::Input::InjectPointerUp(Finger()); }
    // Every muzzle flash stays 2 s while the ray strikes something: one per shot.
    int shots() const { return muzzle->childCount(); }
    // Turns the look so the screen centre passes through p.
    void AimAt(Vector3 p) {
        // The direction runs from InitPos, so the aim holds for a camera standing there. Yaw is 0
        // along +z and grows towards +x. Pitch is negated because a positive angle looks down: d =
        // (0, -10, 10) gives +45 degrees.
        const Vector3 d = p - ctr->InitPos;
        const float yaw = std::atan2(d.x, d.z) * pf::Mathf::Rad2Deg;
        const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * pf::Mathf::Rad2Deg;
        // Angle is an offset from InitAngle with the axes swapped: Angle.x is yaw and goes with
        // InitAngle.y, Angle.y is pitch and goes with InitAngle.x. The step then lets the camera
        // take up the new look before a shot is fired.
        ctr->Angle = pf::Vector2(yaw - ctr->InitAngle.y, pitch - ctr->InitAngle.x);
        Step();
    }
    // One bullet: a press for one frame, then the flight.
    void OneShot(float flight = 1.0f) {
        Press();
        Step();
        // The release comes before the flight is stepped; a finger left down would keep firing at
        // the launch interval and spoil tests that count a single hit.
        Release();
        StepSeconds(flight);
    }
    int sounds(const pf::EventCapture& e, const std::string& clip) const {
        int n = 0;
        // Adds 1 for each sound event whose clip name matches exactly. Only what the capture holds
        // is counted, so a test starts its capture just before the shots it judges.
        for (const auto& s : e.of("sound")) n += s["clip"] == clip;
        return n;
    }

    RewardWeapon* gun = nullptr;
    RewardCameraCtr* ctr = nullptr;
    pf::Transform* muzzle = nullptr;
};

// The three frame lengths pin the interval down: two frames of 0.05 s and one of 0.1 s reach it,
// while three frames of 0.03 s (0.09 s) do not and a fourth is needed. The interval therefore lies
// above 0.09 s and at about 0.1 s at most.
TEST_F(Gun, APressFiresAtOnceThenEveryLaunchInterval) {
    struct Case {
        float dt;
        int gap;  // frames from one shot to the next
    };
    for (const Case c : {Case{0.05f, 2}, Case{0.03f, 4}, Case{0.1f, 1}}) {
        SCOPED_TRACE(c.dt);
        Press();
        engine->Step(c.dt);
        EXPECT_EQ(shots(), 1);
        // The animator flag is false while the finger is down and true once it is lifted, as the
        // check after the release shows.
        EXPECT_FALSE(gun->weaponanimator->GetBool("Isshoot"));
        // Runs one frame less than the gap, so the count must still be 1; the step after it is the
        // one that fires. With a gap of 1 the loop does nothing.
        for (int i = 1; i < c.gap; ++i) engine->Step(c.dt);
        EXPECT_EQ(shots(), 1);
        engine->Step(c.dt);
        EXPECT_EQ(shots(), 2);
        // Released and pressed again: the next shot leaves at once.
        Release();
        engine->Step(c.dt);
        EXPECT_TRUE(gun->weaponanimator->GetBool("Isshoot"));
        // The release clears the timer, so the next press need not wait out the rest of the
        // interval.
        EXPECT_EQ(gun->timelaunchinterval, 0);
        Press();
        engine->Step(c.dt);
        EXPECT_EQ(shots(), 3);
        Release();
        StepSeconds(2.5f);  // the flashes are gone
        // shots() is an absolute count, so a flash left over would break the numbers of the next
        // case; the assert ends the test instead.
        ASSERT_EQ(shots(), 0);
    }
}

TEST_F(Gun, AHeadShotKillsAndShowsThePopUpWithoutEffectOrSound) {
    NpcBase* npc = SpawnStanding("Soldier", Vector3(0, 0, -18));
    Step(2);
    pf::Collider* head = npc->transform()->Find("head")->gameObject()->GetComponent<pf::Collider>();
    AimAt(head->transform()->position());
    pf::EventCapture events;
    OneShot(0.5f);
    EXPECT_FLOAT_EQ(npc->Hp, 0);
    EXPECT_FALSE(head->enabled());
    ASSERT_EQ(events.count("rewardHeadshot"), 1);
    // Neither count can be negative, so a sum of 0 means that both sounds were absent.
    EXPECT_EQ(sounds(events, "npc") + sounds(events, "di"), 0);
    pf::Transform* jump = Find("Jump")->transform();
    ASSERT_EQ(jump->childCount(), 1);
    // The pop-up stands where the head marker is on screen, growing.
    const Vector3 screen = pf::Camera::main()->WorldToScreenPoint(npc->BloodHead->transform()->position());
    const Vector3 pop = jump->GetChild(0)->position();
    EXPECT_NEAR(pop.x, screen.x, 60);
    EXPECT_NEAR(pop.y, screen.y, 60);
    EXPECT_GT(jump->GetChild(0)->localScale().x, 0.0f);
    EXPECT_LT(jump->GetChild(0)->localScale().x, 1.0f);
    // Together with the 0.5 s already stepped this makes 2 s, enough for the bullet's flight and
    // the 1.5 s a pop-up lasts.
    StepSeconds(1.5f);
    EXPECT_EQ(jump->childCount(), 0);
}

TEST_F(Gun, ABodyShotTakesOnePointAndHitsWithEffectAndSound) {
    NpcBase* npc = SpawnStanding("Soldier", Vector3(0, 0, -18));
    Step(2);
    // The position is at the NPC's feet; 1.1 above it the ray meets the body and not the head,
    // which would kill at once.
    AimAt(npc->transform()->position() + Vector3(0, 1.1f, 0));
    pf::EventCapture events;
    OneShot(0.5f);
    EXPECT_FLOAT_EQ(npc->Hp, 999);
    EXPECT_EQ(sounds(events, "npc"), 1);
    // A flash runs from 1 to 3 in 0.2 s, so after 0.5 s the material rests on its end value.
    EXPECT_FLOAT_EQ(npc->objFilterGrays.front()->Graymaterial->GetFloat("_Intensity"), 3);  // it flashed
    EXPECT_NE(Find("HitNpc"), nullptr);
    EXPECT_FLOAT_EQ(gun->Power, gun->HitAddPower);  // "RewardAddHit" reached the gun
}

// Both soldiers stand on the same spot, so one bullet meets them in the same step. Each loses one
// point and each hit plays its sound, which shows that the first hit does not use the bullet up.
TEST_F(Gun, ABulletEnteringTwoBodiesInOneStepHurtsBoth) {
    NpcBase* first = SpawnStanding("Soldier", Vector3(0, 0, -18));
    NpcBase* second = SpawnStanding("Soldier", Vector3(0, 0, -18));
    Step(2);
    AimAt(first->transform()->position() + Vector3(0, 1.1f, 0));
    pf::EventCapture events;
    OneShot(0.5f);
    EXPECT_FLOAT_EQ(first->Hp, 999);
    EXPECT_FLOAT_EQ(second->Hp, 999);
    EXPECT_EQ(sounds(events, "npc"), 2);
}

TEST_F(Gun, ATankHitAndAGroundHitHaveTheirOwnEffectAndSound) {
    NpcBase* tank = SpawnStanding("Tank", Vector3(4, 0, -10));
    Step(2);
    // One capture spans both shots. The single "di" counted at the end therefore also shows that
    // the tank shot made no ground sound.
    pf::EventCapture events;
    AimAt(tank->transform()->position() + Vector3(0, 1.0f, 0));
    OneShot(0.8f);
    EXPECT_FLOAT_EQ(tank->Hp, 2999);
    EXPECT_EQ(sounds(events, "tank"), 1);
    EXPECT_NE(Find("HitTank"), nullptr);
    AimAt(Vector3(-5, 0, -15));
    OneShot(0.5f);
    EXPECT_EQ(sounds(events, "di"), 1);
    EXPECT_NE(Find("HitGround"), nullptr);
}

TEST_F(Gun, AHeadShotOnACorpseStillDisablesTheHeadAndShowsThePopUp) {
    NpcBase* npc = SpawnStanding("Soldier", Vector3(0, 0, -18));
    Step(2);
    // Kills by damage and not by a head shot, which is why the head collider is still enabled for
    // the shot below. The body stays for 5 s after death, so the 1.5 s wait and the shot fit
    // before it is removed.
    npc->ReDamage(5000, npc->transform()->position() + Vector3(0, 1, -1));
    StepSeconds(1.5f);  // the ragdoll has fallen out of the way
    pf::Collider* head = npc->transform()->Find("head")->gameObject()->GetComponent<pf::Collider>();
    ASSERT_TRUE(head->enabled());
    AimAt(head->transform()->position());
    pf::EventCapture events;
    OneShot(0.5f);
    EXPECT_FLOAT_EQ(npc->Hp, 0);
    EXPECT_FALSE(head->enabled());
    EXPECT_EQ(events.count("rewardHeadshot"), 1);
    EXPECT_EQ(Find("Jump")->transform()->childCount(), 1);
}

TEST_F(Gun, EnemyShotsShowTheirIndicatorAndLowerThePlayerUntilNothingIsLeft) {
    ViewEventManage* bus = ViewEventManage::Instance();
    std::vector<std::string> order;
    bus->Register("BeginShake", nullptr, ViewEventManage::Action([&] { order.push_back("shake"); }));
    bus->RegisterAs<int>("ShowHit", nullptr, [&](const int& i) { order.push_back("hit" + std::to_string(i)); });
    bus->RegisterAs<float>("PlayerReDamage", nullptr, [&](const float&) { order.push_back("damage"); });
    const Vector3 body = RewardWeapon::Body_->transform()->position();
    auto shoot = [&](const char* templ) {
        // Puts the bullet 3 units in front of the player's body and turns it by 180 degrees to
        // face back along -z. Target and damage are set by hand because no NPC fired it; ten
        // frames are enough for it to arrive.
        pf::GameObject* b = pf::Instantiate(pf::Resources::LoadTemplate(std::string("Prefabs/RewardStage/") + templ),
                                            body + Vector3(0, 0, 3), pf::Quaternion::Euler({0, 180, 0}));
        auto* move = b->GetComponent<RewardNpcBulletMove>();
        move->Trget = RewardWeapon::Body_;
        move->damage = 10;
        Step(10);
    };
    shoot("NpcShell");
    // A shell shakes the camera and shows indicator 1, a plain bullet only shows indicator 0. In
    // both cases the indicator is posted before the damage.
    EXPECT_EQ(order, (std::vector<std::string>{"shake", "hit1", "damage"}));
    EXPECT_FLOAT_EQ(At("Canvas/HUD/Health/Fill")->GetComponent<pf::Image>()->fillAmount(), 0.99f);
    EXPECT_TRUE(ctr->isShake);
    EXPECT_TRUE(At("Canvas/HUD/Hit/CannonHit")->GetComponent<pf::Animation>()->IsPlaying("hit"));
    order.clear();
    shoot("NpcBullet");
    EXPECT_EQ(order, (std::vector<std::string>{"hit0", "damage"}));
    EXPECT_TRUE(At("Canvas/HUD/Hit/BulletHit")->GetComponent<pf::Animation>()->IsPlaying("hit"));
    // With the shell and the bullet above this makes 100 hits of 10, exactly the 1000 points the
    // player starts with.
    for (int i = 0; i < 98; ++i) shoot("NpcBullet");
    EXPECT_FLOAT_EQ(gun->Hp, 0);
    EXPECT_FLOAT_EQ(At("Canvas/HUD/Health/Fill")->GetComponent<pf::Image>()->fillAmount(), 0);
    // Nothing is left to lose: later shots still hit and are still told, and change nothing.
    order.clear();
    pf::EventCapture events;
    shoot("NpcBullet");
    EXPECT_EQ(order, (std::vector<std::string>{"hit0", "damage"}));
    EXPECT_FLOAT_EQ(gun->Hp, 0);
    // The bus still carries the hit, but the event is recorded only while there are points to
    // lose.
    EXPECT_EQ(events.count("rewardPlayerHit"), 0);
}

}  // namespace
