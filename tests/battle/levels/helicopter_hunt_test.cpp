// The campaign's helicopters hunt: each starts with a friendly unit inside its warning range and fires at it
// in view of the overlook, bursts of rockets 2 s apart with 6 s pauses, while the hostages stay unhurt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "battle/levels/level_trial.h"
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

pf::Json Description(int scene) {
    std::ifstream in(std::string(ARTILLERY_SOURCE_DIR) + "/assets/Levels/Lv" + std::to_string(scene) + ".json");
    return pf::Json::parse(in);
}

// The roots of a description that place a helicopter.
std::set<std::string> HelicopterRoots(const pf::Json& desc) {
    std::set<std::string> out;
    for (const pf::Json& root : desc["roots"])
        for (const pf::Json& e : root["enemies"])
            if (e.contains("unit") && e["unit"] == "Helicopter") out.insert(root["name"].get<std::string>());
    return out;
}

// Every helicopter root as the campaign sets it up: each helicopter has a friendly unit inside its 60 m
// warning range, so none turns idle for good on its first search.
TEST(HelicopterHunts, EveryHelicopterOfTheCampaignStartsWithAFriendInRange) {
    const std::string assets = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
    int helicopters = 0;
    for (int scene = 1; scene <= 30; ++scene) {
        const pf::Json desc = Description(scene);
        const std::set<std::string> helis = HelicopterRoots(desc);
        if (helis.empty()) continue;
        std::set<std::string> done;
        for (const char* variant : {"Base", "BaseA", "BaseB"})
            for (RootTrial t : RootsToPlay(scene, variant)) {
                // A scene's own level plays the first root of the variant's list.
                std::string root = t.root;
                if (root.empty()) {
                    const char* list = variant == std::string("BaseA") ? "TotalTaskListA"
                                       : variant == std::string("BaseB") ? "TotalTaskListB" : "TotalTaskList";
                    const pf::Json& l = desc.contains(list) && !desc[list].empty() ? desc[list] : desc["TotalTaskList"];
                    root = l[0].get<std::string>();
                }
                if (done.count(root) || !helis.count(root)) continue;
                t.play = false;
                pf::EventCapture events;
                const TrialResult r = PlayRoot(assets, t);
                const std::string what = "Lv" + std::to_string(scene) + " " + r.task + " (" + variant + ")";
                ASSERT_TRUE(r.loaded) << what;
                ASSERT_EQ(r.task, root) << what;
                done.insert(root);
                ASSERT_EQ(events.count("units"), 1) << what;
                const pf::Json units = events.of("units")[0]["units"];
                auto where = [](const pf::Json& u) {
                    return pf::Vector3{u["position"][0].get<float>(), u["position"][1].get<float>(),
                                       u["position"][2].get<float>()};
                };
                for (const pf::Json& h : units) {
                    if (h["name"].get<std::string>().rfind("Helicopter", 0) != 0) continue;
                    ++helicopters;
                    float nearest = 1e9f;
                    for (const pf::Json& f : units)
                        if (f["camp"] == "Friend" && f["role"] == "Enemy")
                            nearest = std::min(nearest, pf::Vector3::Distance(where(h), where(f)));
                    EXPECT_LT(nearest, 60.0f) << what << ": " << h["name"] << " finds nobody to hunt";
                }
            }
        EXPECT_EQ(done, helis) << "Lv" << scene << ": a helicopter root no variant plays";
    }
    EXPECT_EQ(helicopters, 36);
}

}  // namespace
