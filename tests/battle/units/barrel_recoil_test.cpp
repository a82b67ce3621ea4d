// A tank's barrel kicks back when the unit attacks (as the attack starts, or as the shell leaves) and comes home.
#include <gtest/gtest.h>

#include <memory>

#include "battle/units/barrel_recoil.h"
#include "battle/units/base_unit.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "tests/support/temp_dir.h"

using pf::Vector3;

namespace {

// An empty scene and a tank whose animator has an idle and a 0.8 s attack.
class BarrelRecoilTest : public testing::Test {
protected:
    // The scene must be loaded before the tank is created, because the tank and its animator live
    // in that scene.
    void SetUp() override {
        dir.Write("build.json", R"({"scenes": ["T"]})");
        dir.Write("Scenes/T.json", R"({"objects": []})");
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("T"));
        tank = pf::GameObject::Create("Tank");
        anim = tank->AddComponent<pf::Animator>();
        anim->states = {{"Idle", "", 1.0f, true}, {"Attack", "", 0.8f, false}};
    }
    void Step() { engine->Step(dt); }

    const float dt = 1.0f / 60;
    testing_support::TempDir dir;
    // Declared after dir so that it is destroyed first, while the assets directory it was given
    // still exists.
    std::unique_ptr<pf::Engine> engine;
    pf::GameObject* tank = nullptr;
    pf::Animator* anim = nullptr;
};

}  // namespace

TEST_F(BarrelRecoilTest, KicksBackAlongTheBarrelOnEachAttackAndEasesHome) {
    pf::GameObject* barrel = pf::GameObject::Create("Barrel", tank->transform());
    barrel->transform()->SetLocalPosition({0, 0.75f, 0.45f});
    barrel->transform()->SetLocalRotation(pf::Quaternion::Euler(90, 0, 0));  // lying along +z
    auto* recoil = barrel->AddComponent<BarrelRecoil>();
    recoil->distance = 0.04f;
    recoil->returnTime = 0.4f;

    for (int i = 0; i < 30; ++i) Step();
    EXPECT_NEAR(barrel->transform()->localPosition().z, 0.45f, 1e-5f) << "idle: at home";

    // Each round lasts 31 steps, about 0.52 s, so the second Play comes while the first 0.8 s
    // attack is still running. A restarted attack must therefore kick too, not only a change from
    // Idle to Attack.
    for (int shot = 0; shot < 2; ++shot) {
        anim->Play("Attack");
        Step();
        const Vector3 p = barrel->transform()->localPosition();
        // A full kick puts z at 0.41. Being below 0.42 after one step means the barrel jumps back
        // at once and has hardly begun its return.
        EXPECT_LT(p.z, 0.45f - 0.03f) << "shot " << shot << ": back along the barrel";
        EXPECT_NEAR(p.y, 0.75f, 1e-4f);
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        // 30 steps are 0.5 s, longer than the 0.4 s returnTime, so the ease is over.
        for (int i = 0; i < 30; ++i) Step();
        EXPECT_NEAR(barrel->transform()->localPosition().z, 0.45f, 1e-5f) << "shot " << shot << ": home again";
    }
}

TEST_F(BarrelRecoilTest, WithAtShotItKicksWhenTheShellLeavesNotAsTheAttackStarts) {
    tank->AddComponent<BaseUnit>()->DelayTimeAttack = 0.5f;  // the shot leaves 0.4 s into the 0.8 s attack
    pf::GameObject* barrel = pf::GameObject::Create("Barrel", tank->transform());
    barrel->transform()->SetLocalPosition({0, 2, 2});
    barrel->transform()->SetLocalRotation(pf::Quaternion::Euler(90, 0, 0));
    auto* recoil = barrel->AddComponent<BarrelRecoil>();
    recoil->distance = 0.2f;
    recoil->atShot = true;
    Step();

    anim->Play("Attack");
    for (int i = 0; i < 18; ++i) Step();  // 0.3 s
    EXPECT_NEAR(barrel->transform()->localPosition().z, 2.0f, 1e-5f) << "still at home before the shot";
    // 25 steps in all, about 0.417 s, put the check just after the shot at 0.4 s, while more than
    // half of the 0.2 kick must still show.
    for (int i = 0; i < 7; ++i) Step();  // past 0.4 s
    EXPECT_LT(barrel->transform()->localPosition().z, 2.0f - 0.1f) << "back as the shell leaves";
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_NEAR(barrel->transform()->localPosition().z, 2.0f, 1e-5f) << "home again";
}
