// The campaign's helicopters hunt: each starts with a friendly unit inside its warning range and fires at it
// in view of the overlook, bursts of rockets 2 s apart with 6 s pauses, while the hostages stay unhurt.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/units/helicopter_ctr.h"
#include "platform/camera.h"
#include "tests/battle/level_fixture.h"

namespace {

class HelicopterHunt : public LevelFixture {
protected:
    pf::EventCapture events;
};

TEST_F(HelicopterHunt, Lv16sHelicopterFiresAtTheFriendlyTankInViewAndSparesTheHostages) {
    Load("Lv16", 16);
    ASSERT_TRUE(lm());
    ASSERT_EQ(lm()->TaskName, "Task1");
    pf::GameObject* heliObj = engine->scene()->FindObject("Helicopter_1", true);
    ASSERT_TRUE(heliObj);
    HelicopterCtr* heli = heliObj->GetComponent<HelicopterCtr>();
    ASSERT_TRUE(heli);
    BaseUnit* tank = member("Friend_2");
    ASSERT_TRUE(tank);
    const float tankHp = tank->Hp;
    const float hostageHp[] = {member("Hostage_1")->Hp, member("Hostage_2")->Hp};

    // It starts 47.9 m (flat) from the tank, 10 m up: 49 m, inside its 60 m warning range, so it hunts.
    Step(10);
    EXPECT_NE(heli->aiState, AIState::Idle);

    // At 4 m/s it is inside the 18 m attack range after 7.5 s; the first rocket comes after 2 s of attack.
    for (int i = 0; i < static_cast<int>(12 / kDt) && events.count("helicopterShot") == 0; ++i) Step(1);
    ASSERT_EQ(events.count("helicopterShot"), 1) << "no rocket in 12 s";
    const pf::Json first = events.of("helicopterShot")[0];
    EXPECT_GE(first["t"].get<float>(), 9.4f);
    EXPECT_LE(first["t"].get<float>(), 10.5f);
    const pf::Vector3 t = tank->transform()->position();
    EXPECT_LE(std::fabs(first["aim"][0].get<float>() - t.x), 1.0f) << "aimed within 1 m of the tank";
    EXPECT_LE(std::fabs(first["aim"][2].get<float>() - t.z), 1.0f);

    // Where it fires from, the player's overlook sees it.
    pf::Camera* cam = pf::Camera::main();
    ASSERT_TRUE(cam);
    const pf::Vector3 v = cam->WorldToViewportPoint(heliObj->transform()->position());
    EXPECT_GT(v.z, 0);
    EXPECT_GT(v.x, 0);
    EXPECT_LT(v.x, 1);
    EXPECT_GT(v.y, 0);
    EXPECT_LT(v.y, 1);

    // 30 s more: each rocket 2 s after the last of its burst, 8 s (2 s and the 6 s pause) after a burst's end.
    Fly(30);
    const std::vector<pf::Json> shots = events.of("helicopterShot");
    ASSERT_GE(shots.size(), 4u);
    for (size_t i = 1; i < shots.size(); ++i) {
        const float gap = shots[i]["t"].get<float>() - shots[i - 1]["t"].get<float>();
        const float expected = shots[i - 1]["burstEnd"].get<bool>() ? 8.0f : 2.0f;
        EXPECT_NEAR(gap, expected, 0.05f) << "rocket " << i;
    }
    EXPECT_LT(tank->Hp, tankHp) << "the rockets strike the tank";
    EXPECT_FLOAT_EQ(member("Hostage_1")->Hp, hostageHp[0]);
    EXPECT_FLOAT_EQ(member("Hostage_2")->Hp, hostageHp[1]);
    EXPECT_EQ(events.count("levelEnd"), 0);
}

}  // namespace
