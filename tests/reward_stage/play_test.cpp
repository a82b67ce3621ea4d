// The stage played through the driver as a player would: two salvos from the fire button and a held finger
// in between, read back from the event log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/driver/driver.h"
#include "tests/support/script_play.h"

using testing_support::EventsOf;

namespace {

using pf::Json;

float T(const Json& e) { return e["t"].get<float>(); }

TEST(StagePlay, TwoSalvosAndAHeldFingerOnTheAuthoredStage) {
    pf::Driver d(testing_support::ScriptRun("RewardStage",
                                            "at 3 click FireBtn\n"
                                            "at 22 press 540 1200   # the drag area: the gun fires while the finger is down\n"
                                            "at 26 release 540 1200\n"
                                            "at 30 click FireBtn\n",
                                            45));
    std::string error;
    ASSERT_TRUE(d.Start(error)) << error;
    while (d.Frame()) {
    }
    ASSERT_TRUE(d.failure().empty()) << d.failure();
    const auto& ev = d.events();

    EXPECT_EQ(EventsOf(ev, "rewardSpawn").size(), 8u);  // 3 + 3 soldiers and 2 tanks
    // The spawner with the defaults: the first within a second, the next two 5 and 10 s after it.
    std::vector<float> front;
    for (const Json& e : EventsOf(ev, "rewardSpawn"))
        if (e["name"].get<std::string>().rfind("SoldierSpawner_", 0) == 0) front.push_back(T(e));
    ASSERT_EQ(front.size(), 3u);
    EXPECT_LE(front[0], 1.02f);
    EXPECT_NEAR(front[1] - front[0], 5, 0.02f);
    EXPECT_NEAR(front[2] - front[0], 10, 0.04f);
    const auto salvos = EventsOf(ev, "rewardSalvo");
    ASSERT_EQ(salvos.size(), 2u);
    const auto booms = EventsOf(ev, "rewardShellBoom");
    ASSERT_EQ(booms.size(), 8u);
    for (const Json& b : booms) EXPECT_EQ(b["cause"], "contact");

    // Each salvo: the pose at once, the ride 1.2 s later, the wait once the shell is gone, the look 2 s after.
    const auto cams = EventsOf(ev, "rewardCamera");
    ASSERT_EQ(cams.size(), 8u);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Json* c = &cams[4 * k];
        EXPECT_EQ(c[0]["step"], 2);
        EXPECT_EQ(c[1]["step"], 1);
        EXPECT_EQ(c[2]["step"], 3);
        EXPECT_EQ(c[3]["step"], 0);
        EXPECT_FLOAT_EQ(T(c[0]), T(salvos[k]));
        EXPECT_NEAR(T(c[1]) - T(c[0]), 1.2f, 0.03f);
        EXPECT_NEAR(T(c[3]) - T(c[2]), 2.0f, 0.03f);
        EXPECT_FLOAT_EQ(c[3]["z"].get<float>(), -30);
    }
    // The soldiers that reached the player are caught by the second salvo.
    int killed = 0;
    for (const Json& e : EventsOf(ev, "rewardNpcDeath")) killed += T(e) >= T(salvos[1]);
    EXPECT_GE(killed, 1);

    // The held finger: about ten shots a second, each ending on the ground or on a soldier.
    int impacts = 0;
    for (const Json& e : EventsOf(ev, "sound"))
        if ((e["clip"] == "di" || e["clip"] == "npc" || e["clip"] == "tank") && T(e) > 22 && T(e) < 28) ++impacts;
    EXPECT_GE(impacts, 30);

    // The soldiers' fire only lowers the player's hit points.
    const auto hits = EventsOf(ev, "rewardPlayerHit");
    ASSERT_FALSE(hits.empty());
    float hp = 1000;
    for (const Json& h : hits) {
        EXPECT_FLOAT_EQ(h["hp"].get<float>(), hp - h["damage"].get<float>());
        hp = h["hp"].get<float>();
    }
}

}  // namespace
