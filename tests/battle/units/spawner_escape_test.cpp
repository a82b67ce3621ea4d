// Spawners adding targets during play, and the escape zone that loses the level.
#include <gtest/gtest.h>

#include "battle/units/convey_ctr.h"
#include "battle/units/create_unit_ctr.h"
#include "battle/hud/game_view_ui.h"
#include "tests/battle/edited_level.h"

namespace {

class SpawnerEscape : public EditedLevel {
protected:
    // Lv1 (play starts at once) with one more object at the scene's top level.
    void LoadLv1With(pf::Json obj) {
        LoadEdited("Lv1", 1, [&](pf::Json& s) { s["objects"].push_back(obj); });
    }
    static pf::Json Spawner(float waves, std::vector<float> delays, std::vector<int> counts) {
        pf::Json o = Placed("Spawner_1", "Prefabs/Spawner", {20, 0, 30});
        o["components"] = {{{"type", "CreateUnitCtr"}, {"CreateNumTime", waves}, {"CreateTimeInterval", delays},
                            {"CreateUnitNum", counts}}};
        return o;
    }
    static pf::Json Zone(float contain, pf::Vector3 at) {
        pf::Json o = Placed("Zone_1", "Prefabs/EscapeZone", at);
        o["components"] = {{{"type", "ConveyCtr"}, {"ContainNum", contain}}};
        return o;
    }
};

TEST_F(SpawnerEscape, WavesComeAtTheirDelaysHalfASecondApartAndRaiseTheTargets) {
    pf::EventCapture events;
    LoadLv1With(Spawner(3, {2, 5}, {1, 4}));
    const float targets = lm()->CurLevelEnemyNum;
    // Seconds of play at which each unit appears (play started on the load's first frame).
    std::vector<float> times;
    for (int f = 2; f < 11 * 60; ++f) {
        const int before = events.count("spawn");
        Step(1);
        if (events.count("spawn") > before) times.push_back(static_cast<float>(f) / 60);
    }
    const float expected[] = {2, 7, 7.5f, 8, 8.5f};
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(times[i], expected[i], 0.06f) << i;
    EXPECT_FALSE(Comp<CreateUnitCtr>("Spawner_1")->creating());
    EXPECT_EQ(Comp<CreateUnitCtr>("Spawner_1")->createIndex(), 3);  // the third wave made nothing
    EXPECT_EQ(lm()->CurLevelEnemyNum, targets + 5);
    EXPECT_EQ(lm()->TotalEnemyNum, targets + 5);
    const pf::Json last = events.of("hud").back();
    EXPECT_EQ(last["targets"].get<float>(), targets + 5);
    // The copies stand under the enemy side, as enemies, made from the spawner's template.
    const pf::Json spawned = events.of("spawn")[0];
    pf::GameObject* u = engine->scene()->FindObject(spawned["name"].get<std::string>(), true);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->transform()->parent(), lm()->TaskObj->transform());
    EXPECT_EQ(u->GetComponent<EnemyControl>()->campType, CampType::Enemy);
    EXPECT_EQ(u->GetComponent<EnemyControl>()->UnitName, "BM21Verde");

    // The authored targets dying does not win while the spawned ones live.
    for (const char* name : {"Soldier_1", "Soldier_2", "Tank_1"}) unit(name)->MakeDamage(1e6f, {}, {}, false);
    EXPECT_EQ(events.count("levelEnd"), 0);
    for (auto& h : std::vector<pf::Handle<BaseUnit>>(lm()->ListTask))
        if (BaseUnit* b = h.get()) b->MakeDamage(1e6f, {}, {}, false);
    ASSERT_EQ(events.count("levelEnd"), 1);
    EXPECT_TRUE(events.of("levelEnd")[0]["win"].get<bool>());
}

TEST_F(SpawnerEscape, ASpawnerWithNoWavesOrATemplateMissingMakesNothing) {
    pf::EventCapture events;
    LoadLv1With(Spawner(0, {1}, {3}));
    Step(5 * 60);
    EXPECT_EQ(events.count("spawn"), 0);
    EXPECT_FALSE(Comp<CreateUnitCtr>("Spawner_1")->creating());

    pf::Json bad = Spawner(1, {1}, {3});
    bad["components"][0]["unitType"] = "TanqueAbramsMarron";
    LoadLv1With(bad);
    Step(4 * 60);
    EXPECT_EQ(events.count("spawn"), 3);  // the tank strategy's template exists too
}

TEST_F(SpawnerEscape, AZoneThatRunsOutFliesTheCameraThereAndLosesASecondAfter) {
    pf::EventCapture events;
    LoadLv1With(Zone(1, {0, 0, 25}));  // on the tank: its hit box is inside at once
    ASSERT_GE(events.count("escape"), 1);
    EXPECT_LE(Comp<ConveyCtr>("Zone_1")->ContainNum, 0);
    EXPECT_FALSE(ViewManager::instance->gameViewUI->gameObject()->activeSelf());
    EXPECT_EQ(events.count("levelEnd"), 0);
    Step(12 * 60);
    ASSERT_EQ(events.count("levelEnd"), 1);
    EXPECT_FALSE(events.of("levelEnd")[0]["win"].get<bool>());
    EXPECT_EQ(events.of("levelEnd")[0]["failIndex"].get<int>(), 2);
}

TEST_F(SpawnerEscape, AHitBoxThatLeavesAndEntersAgainCountsAgain) {
    pf::EventCapture events;
    LoadLv1With(Zone(3, {0, 0, 25}));
    ConveyCtr* zone = Comp<ConveyCtr>("Zone_1");
    EXPECT_EQ(zone->ContainNum, 2);
    pf::Transform* tank = unit("Tank_1")->transform();
    for (int trip = 0; trip < 2; ++trip) {
        tank->SetPosition({0, 0, 60});
        Step(5);
        tank->SetPosition({0, 0, 25});
        Step(5);
    }
    EXPECT_EQ(zone->ContainNum, 0);
    Step(12 * 60);
    ASSERT_EQ(events.count("levelEnd"), 1);
    EXPECT_EQ(events.of("levelEnd")[0]["failIndex"].get<int>(), 2);
}

}  // namespace
