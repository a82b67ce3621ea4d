// The stage's NPCs on the authored stage: walking in, stopping at range and firing, the hit rules, the
// ragdoll and wreck on death, and the spawner's schedule.
#include <algorithm>

#include "battle/camera/grey_filters.h"
#include "battle/units/ragdoll_ctr.h"
#include "platform/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "reward_stage/reward_bullets.h"
#include "reward_stage/reward_weapon.h"
#include "tests/reward_stage/stage_fixture.h"

namespace {

using pf::Vector3;

// Fixture that counts bus posts by name and gives the tests the player's body position. A count
// starts when Count is called, so that has to come before the action being judged.
class Npcs : public Stage {
protected:
    // Looks the name up without inserting it; a name that was never posted reads as 0.
    int posts(const std::string& name) {
        auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }
    void Count(const std::string& name, bool payload) {
        ViewEventManage* bus = ViewEventManage::Instance();
        // The bus keeps handlers with and without a payload in separate maps, so the flag must
        // match the way the event is posted. With the wrong one the count would stay at 0.
        if (payload) bus->Register(name, nullptr, ViewEventManage::PayloadAction([this, name](const std::any&) { ++counts[name]; }));
        else bus->Register(name, nullptr, ViewEventManage::Action([this, name] { ++counts[name]; }));
    }
    Vector3 body() const { return RewardWeapon::Body_->transform()->position(); }
    std::map<std::string, int> counts;
};

TEST_F(Npcs, ASoldierWalksInStopsAtRangeAndFiresAtThePlayer) {
    auto* spawner = Get<NpcRefresh>("SoldierSpawner");
    // One NPC and no delay: the soldier comes within the two frames below, and no second one can
    // take part in the damage sums.
    spawner->RefreshNum = 1;
    spawner->Refreshtime = 0;
    pf::EventCapture events;
    Step(2);
    ASSERT_EQ(events.count("rewardSpawn"), 1);
    auto* npc = static_cast<EnemyNpc*>(Find("SoldierSpawner_1")->GetComponent<NpcBase>());
    ASSERT_NE(npc, nullptr);
    const pf::Transform* point = Find("SoldierSpawner")->transform()->Find("Targets/P0");
    const Vector3 target = point->position();
    EXPECT_EQ(npc->trget.get(), point->gameObject());
    EXPECT_TRUE(npc->animator->GetCurrentAnimatorStateInfo().IsName("RunForward"));

    float closest = 1e9f;
    int frames = 0;
    // Gives up after 40 s so that a soldier who never arrives fails the assert below and does not
    // hang the run. The distance is sampled only while the walk target is held, because the NPC
    // drops it on arrival.
    while (!npc->IsAttack && frames++ < 60 * 40) {
        Step();
        if (npc->trget) closest = std::min(closest, Vector3::Distance(npc->transform()->position(), target));
    }
    ASSERT_TRUE(npc->IsAttack) << "never came within range";
    EXPECT_LT(closest, 0.25f);  // it reached its walk target before turning to the player
    EXPECT_FALSE(npc->trget.alive());
    const float range = Vector3::Distance(npc->transform()->position(), body());
    EXPECT_LT(range, npc->AttackDistance);
    EXPECT_GT(range, npc->AttackDistance - 0.2f);  // it stopped the frame it came in range
    EXPECT_TRUE(npc->agent->isStopped());
    Vector3 toBody = body() - npc->transform()->position();
    // The player's body is higher than the soldier's feet, so height is left out of the facing
    // check. A dot product above 0.999 allows about 2.6 degrees.
    toBody.y = 0;
    EXPECT_GT(Vector3::Dot(npc->transform()->forward(), toBody.normalized()), 0.999f);
    // The first shot leaves in the frame it stops.
    EXPECT_TRUE(npc->animator->GetCurrentAnimatorStateInfo().IsName("StandFire"));
    EXPECT_GE(npc->attackTime, npc->AttackTime.x);
    EXPECT_LE(npc->attackTime, npc->AttackTime.y);

    auto* gun = Get<RewardWeapon>("Main Camera");
    // Stops in the frame of the first hit, so exactly one shot of 10 has been taken from the
    // player's 1000 points.
    for (int i = 0; i < 60 * 5 && gun->Hp == gun->InitHp; ++i) Step();
    EXPECT_FLOAT_EQ(gun->Hp, 990);
    EXPECT_NEAR(At("Canvas/HUD/Health/Fill")->GetComponent<pf::Image>()->fillAmount(), 0.99f, 1e-5f);
    // A stopped soldier never walks again.
    const Vector3 stood = npc->transform()->position();
    StepSeconds(6);
    EXPECT_LT(Vector3::Distance(stood, npc->transform()->position()), 0.01f);
    EXPECT_FLOAT_EQ(gun->Hp, 970);  // two more shots, 2 to 3 s apart
}

TEST_F(Npcs, AWalkTargetWithinReachSendsItStraightForThePlayer) {
    const Vector3 at(4, 0, 20);
    // The walk target is only 0.1 away, already within reach, so the first frame drops it and
    // heads for the player. Only x and z of the destination are compared, as the body stands above
    // the mesh.
    NpcBase* npc = SpawnWalking("Soldier", at, at + Vector3(0.1f, 0, 0));
    Step();
    EXPECT_FALSE(npc->trget.alive());
    // The destination is the mesh point under the player's body.
    const Vector3 d = npc->agent->destination();
    EXPECT_NEAR(d.x, body().x, 0.3f);
    EXPECT_NEAR(d.z, body().z, 0.3f);
}

// The soldier starts with 1000 points: the first hit leaves 400, the second stops at 0 and not at
// -200, and the third finds it dead. "RewardAddHit" is posted only by the hit that was survived,
// so its count stays at 1. The rest follows the death on one clock, counted from the killing hit.
TEST_F(Npcs, TwoHitsOf600FlashThenKillAndAThirdIsIgnored) {
    Count("RewardAddHit", false);
    Count("BloodStripReMove", true);
    NpcBase* npc = SpawnStanding("Soldier", Vector3(0, 0, -12));
    Step(2);
    ASSERT_FALSE(npc->objFilterGrays.empty());
    ObjFilterGray* grey = npc->objFilterGrays.front().get();
    const auto own = grey->meshrender->sharedMaterial();
    // The hit point is 1 unit towards -z, so a push away from it must send the pelvis towards +z.
    const Vector3 hit = npc->transform()->position() + Vector3(0, 1.2f, -1);  // from the camera's side

    npc->ReDamage(600, hit);
    EXPECT_FLOAT_EQ(npc->Hp, 400);
    EXPECT_EQ(posts("RewardAddHit"), 1);
    EXPECT_EQ(grey->meshrender->sharedMaterial(), grey->Graymaterial);
    EXPECT_FLOAT_EQ(grey->Graymaterial->GetFloat("_Intensity"), 1);
    npc->ReDamage(600, hit);
    npc->ReDamage(600, hit);
    EXPECT_FLOAT_EQ(npc->Hp, 0);
    EXPECT_EQ(posts("RewardAddHit"), 1);
    EXPECT_FALSE(npc->IsAttack);
    EXPECT_FALSE(npc->GetComponent<pf::CapsuleCollider>()->enabled());
    EXPECT_FALSE(npc->agent->enabled());
    EXPECT_FALSE(npc->animator->enabled());

    // The ragdoll is thrown away from the hit, never down.
    auto* pelvis = Find("Pelvis")->GetComponent<pf::Rigidbody>();
    // No longer kinematic means that physics now moves the ragdoll, in the same frame as the kill.
    EXPECT_FALSE(pelvis->isKinematic);
    EXPECT_GT(pelvis->velocity().z, 1.0f);
    EXPECT_GE(pelvis->velocity().y, 0.0f);
    // The running flash stopped where it was; 0.1 s later one from 1 to 0 starts and keeps the grey.
    Step(9);
    EXPECT_TRUE(grey->flashing());
    // Nine frames and 0.4 s make 0.55 s since the kill, so the second flash has run out. It leaves
    // the grey material on at intensity 0, whereas a survived hit puts the NPC's own material
    // back.
    StepSeconds(0.4f);
    EXPECT_FALSE(grey->flashing());
    EXPECT_EQ(grey->meshrender->sharedMaterial(), grey->Graymaterial);
    EXPECT_NEAR(grey->Graymaterial->GetFloat("_Intensity"), 0, 1e-4f);
    // Without this the equality above would prove nothing, as both could be the same material.
    EXPECT_NE(own, grey->Graymaterial);

    // Its bar goes after 1 s, the body after 5 s; it has settled on the ground by then.
    StepSeconds(0.6f);
    EXPECT_EQ(posts("BloodStripReMove"), 1);
    // Now 4.65 s after the kill, just before the removal at 5 s, so the body must still be there,
    // low and almost still.
    StepSeconds(3.5f);
    ASSERT_TRUE(npc->alive());
    for (pf::Rigidbody* rb : npc->gameObject()->GetComponentsInChildren<pf::Rigidbody>()) {
        EXPECT_LT(rb->transform()->position().y, 0.8f) << rb->gameObject()->name;
        EXPECT_LT(rb->velocity().magnitude(), 0.5f) << rb->gameObject()->name;
    }
    // The raw pointer must not be used once the NPC is destroyed; the handle can still be asked
    // whether it is alive. The next 0.6 s takes the clock to 5.25 s. The count checked after it
    // shows that removing the body does not release the bar a second time.
    pf::Handle<NpcBase> h(npc);
    StepSeconds(0.6f);
    EXPECT_FALSE(h.alive());
    EXPECT_EQ(posts("BloodStripReMove"), 1);
}

TEST_F(Npcs, EveryDrawnPartOfTheSoldierFlashesOnAHit) {
    NpcBase* npc = SpawnStanding("Soldier", Vector3(0, 0, -12));
    Step(2);
    const auto parts = npc->gameObject()->GetComponentsInChildren<pf::MeshRenderer>();
    ASSERT_FALSE(parts.empty());  // the bones' looks and the vest, belt, gloves and boots on them
    // 600 of 1000 points leaves the soldier alive, and no frame is stepped afterwards, so each
    // part must have switched its material within the call itself.
    npc->ReDamage(600, npc->transform()->position() + Vector3(0, 1.2f, -1));
    for (pf::MeshRenderer* r : parts) {
        const ObjFilterGray* g = r->GetComponent<ObjFilterGray>();
        ASSERT_NE(g, nullptr) << r->gameObject()->name;
        EXPECT_EQ(r->sharedMaterial(), g->Graymaterial) << r->gameObject()->name;
    }
}

TEST_F(Npcs, AHitThatLeavesItAliveFlashesFromOneToThreeAndPutsTheMaterialBack) {
    NpcBase* npc = SpawnStanding("Soldier", Vector3(0, 0, -12));
    Step(2);
    ObjFilterGray* grey = npc->objFilterGrays.front().get();
    const auto own = grey->meshrender->sharedMaterial();
    npc->ReDamage(1, npc->transform()->position());
    // Seven frames are 0.117 s, and a straight run from 1 to 3 over 0.2 s is then at about 2.17,
    // inside the limits below.
    Step(7);  // about 0.1 s of the 0.2 s flash
    const float mid = grey->Graymaterial->GetFloat("_Intensity");
    EXPECT_GT(mid, 1.5f);
    EXPECT_LT(mid, 2.5f);
    // Brings the total to about 0.32 s, past the end of the flash. The grey material keeps its
    // last intensity of 3 although the renderer no longer uses it.
    StepSeconds(0.2f);
    EXPECT_EQ(grey->meshrender->sharedMaterial(), own);
    EXPECT_FLOAT_EQ(grey->Graymaterial->GetFloat("_Intensity"), 3);
}

TEST_F(Npcs, ATankBecomesItsWreckAndGoesAfterThreeSeconds) {
    auto* tank = static_cast<TankNpc*>(SpawnStanding("Tank", Vector3(6, 0, 0)));
    Step(2);
    // A tank has no ragdoll; on death it swaps its whole model for the wreck, and the checks after
    // the hit expect that swap at once, before any frame is stepped.
    EXPECT_FALSE(tank->GetComponentInChildren<RagdollCtr>());
    tank->ReDamage(5000, tank->transform()->position() + Vector3(0, 1, -5));
    EXPECT_FALSE(tank->defaultmodel->activeSelf());
    EXPECT_TRUE(tank->deathmodel->activeSelf());
    EXPECT_TRUE(tank->animator->GetCurrentAnimatorStateInfo().IsName("Tank_M1A2_Brake"));
    pf::Handle<NpcBase> h(tank);
    // The two waits sit on either side of the removal, at 2.9 s and 3.1 s.
    StepSeconds(2.9f);
    EXPECT_TRUE(h.alive());
    StepSeconds(0.2f);
    EXPECT_FALSE(h.alive());
}

TEST_F(Npcs, ASpawnerWrapsItsPointsAndTargetsAndBindsABarToEach) {
    pf::GameObject* s = pf::GameObject::Create("Test");
    pf::GameObject* births = pf::GameObject::Create("Births", s->transform());
    pf::GameObject* targets = pf::GameObject::Create("Targets", s->transform());
    for (int i = 0; i < 2; ++i)
        pf::GameObject::Create("B", births->transform())->transform()->SetPosition(Vector3(-10 + 20.0f * i, 0, 40));
    for (int i = 0; i < 3; ++i)
        pf::GameObject::Create("T", targets->transform())->transform()->SetPosition(Vector3(-6 + 6.0f * i, 0, 10));
    auto* r = s->AddComponent<NpcRefresh>();
    r->Npc = pf::Resources::LoadTemplate("Prefabs/RewardStage/Soldier");
    r->BirthPoint = births;
    r->Trget = targets;
    // Four spawns over two birth points and three targets make both lists wrap, each at its own
    // length.
    r->RefreshNum = 4;
    r->IntervalTime = 0.5f;
    // An empty range leaves IntervalTime as the whole gap, so two spawns are 0.5 s apart and all
    // four fit into the 3 s below.
    r->TimeRange = pf::Vector2(0, 0);
    Count("BloodStripCreator", true);
    pf::EventCapture events;
    StepSeconds(3);
    const auto spawns = events.of("rewardSpawn");
    ASSERT_EQ(spawns.size(), 4u);
    const int point[] = {0, 1, 0, 1}, target[] = {0, 1, 2, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(spawns[i]["point"], point[i]) << i;
        EXPECT_EQ(spawns[i]["target"], target[i]) << i;
    }
    EXPECT_NEAR(spawns[1]["t"].get<float>() - spawns[0]["t"].get<float>(), 0.5f, 0.02f);
    EXPECT_EQ(posts("BloodStripCreator"), 4);
    EXPECT_EQ(r->RefreshNum, 0);
    // The indices point at the next spawn: after four, 4 wraps to 0 over two birth points and to 1
    // over three targets.
    EXPECT_EQ(r->BirthIndex, 0);
    EXPECT_EQ(r->TrgetIndex, 1);
}

TEST_F(Npcs, ASpawnerWithNothingLeftOrNoPointsSpawnsNothing) {
    pf::EventCapture events;
    StepSeconds(12);  // the stage's spawners were set to 0
    EXPECT_EQ(events.count("rewardSpawn"), 0);
    auto* r = pf::GameObject::Create("Empty")->AddComponent<NpcRefresh>();
    r->Npc = pf::Resources::LoadTemplate("Prefabs/RewardStage/Soldier");
    r->BirthPoint = pf::GameObject::Create("NoPoints");
    r->Trget = pf::GameObject::Create("NoTargets");
    // Called directly, as the spawner's schedule plays no part here. With no children there is no
    // valid index to wrap to, so it must return null before it picks a point.
    EXPECT_EQ(r->Refresh(), nullptr);
}

}  // namespace
