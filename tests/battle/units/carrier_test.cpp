// The shell-intercepting launcher in an edited Lv1, and its range disc.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/units/carrier_ctr.h"
#include "battle/units/cone.h"
#include "tests/battle/edited_level.h"
#include "platform/render/mesh_filter.h"

namespace {

constexpr pf::Vector3 kAt{12, 0, 30};

class Carrier : public EditedLevel {
protected:
    void SetUp() override {
        EditedLevel::SetUp();
        LoadEdited("Lv1", 1, [&](pf::Json& s) {
            Child(Root(s, "Task1"), "EnemyTaskObj")["children"].push_back(Placed("Carrier_1", "Prefabs/Unit/Carrier", kAt));
        });
        ASSERT_NE(carrier(), nullptr);
        Step(5);
    }
    CarrierCtr* carrier() const { return Comp<CarrierCtr>("Carrier_1"); }
    int Count(const pf::EventCapture& ev, const std::string& state) const {
        int n = 0;
        for (const auto& e : ev.of("intercept")) n += e["state"] == state;
        return n;
    }
    // Fires at the point and steps until the shell has exploded or been shot down.
    void Shot(pf::Vector3 aim, const pf::EventCapture& ev) {
        const int before = ev.count("explosion") + Count(ev, "hit");
        Fire(aim);
        for (int f = 0; f < 12 * 60 && ev.count("explosion") + Count(ev, "hit") == before; ++f) Step(1);
        Step(90);
    }
};

TEST_F(Carrier, ShellsAimedWithinItsRadiusAreShotDownAndOthersFlyOn) {
    pf::EventCapture events;
    const float targets = lm()->CurLevelEnemyNum;
    // 5.1 units off (horizontally): never locked, however close it passes; it explodes.
    Shot(kAt + pf::Vector3{5.1f, 0, 0}, events);
    EXPECT_EQ(Count(events, "lock"), 0);
    EXPECT_EQ(events.count("explosion"), 1);
    // 4.9 units off: locked, a meeting point predicted above the ground, an interceptor out, no explosion.
    Shot(kAt + pf::Vector3{0, 0, 4.9f}, events);
    ASSERT_EQ(Count(events, "lock"), 1);
    ASSERT_EQ(Count(events, "hit"), 1);
    EXPECT_EQ(Count(events, "launch"), 1);
    EXPECT_EQ(events.count("explosion"), 1);
    const pf::Json lock = events.of("intercept")[0];
    const pf::Vector3 point{lock["point"][0], lock["point"][1], lock["point"][2]};
    EXPECT_GT(point.y, 1.0f);
    pf::Json hit;
    for (const auto& e : events.of("intercept"))
        if (e["state"] == "hit") hit = e;
    const pf::Vector3 at{hit["at"][0], hit["at"][1], hit["at"][2]};
    EXPECT_LT(pf::Vector3::Distance(at, point), 3.0f) << "met the shell near the predicted point";
    EXPECT_TRUE(weapon()->BulletList.empty());
    EXPECT_FALSE(carrier()->isLockTarget);
    EXPECT_FALSE(carrier()->isHasBullet);
    EXPECT_EQ(lm()->CurLevelEnemyNum, targets);  // nobody hurt
}

TEST_F(Carrier, TheThirdLaunchStartsTheReloadDuringWhichShotsFlyOnUnhindered) {
    pf::EventCapture events;
    for (int i = 0; i < 3; ++i) Shot(kAt + pf::Vector3{1, 0, 2}, events);
    EXPECT_EQ(Count(events, "launch"), 3);
    EXPECT_EQ(Count(events, "hit"), 3);
    EXPECT_EQ(Count(events, "reload"), 1);
    EXPECT_TRUE(carrier()->isLoadState);
    EXPECT_EQ(carrier()->LadeIndex, 0);
    ASSERT_NE(carrier()->Plane_Cone.get(), nullptr);
    EXPECT_FALSE(carrier()->Plane_Cone->gameObject()->activeSelf());  // no disc while reloading
    ASSERT_NE(carrier()->TimeImg.get(), nullptr);
    EXPECT_TRUE(carrier()->TimeImg->activeSelf());
    // Reloading: the shell may be locked but nothing is launched at it; it lands.
    const int explosions = events.count("explosion");
    carrier()->Hp = carrier()->TotalHp = 1e6f;  // the landing blast is not what this test is about
    Shot(kAt + pf::Vector3{0, 0, 4.5f}, events);  // off the hit box: no perfect hit
    EXPECT_EQ(Count(events, "launch"), 3);
    EXPECT_EQ(events.count("explosion"), explosions + 1);
    Step(10 * 60);
    EXPECT_EQ(Count(events, "reloaded"), 1);
    EXPECT_FALSE(carrier()->isLoadState);
    EXPECT_TRUE(carrier()->Plane_Cone->gameObject()->activeSelf());
    Shot(kAt + pf::Vector3{-2, 0, 0}, events);
    EXPECT_EQ(Count(events, "launch"), 4);
}

TEST_F(Carrier, PerfectHitsKillAndNormalHitsAreClampedToItsFullHealth) {
    CarrierCtr* c = carrier();
    const float T = c->TotalHp;
    pf::Bounds body;
    ASSERT_TRUE(BodyBoxBounds(c->transform()->Find("Body")->gameObject(), body));
    const pf::Vector3 edge{body.min().x + 0.01f, 0, body.center.z};
    c->MakeDamage(1, {}, edge, true);
    EXPECT_FLOAT_EQ(c->Hp, 0.75f * T);
    c->MakeDamage(1, {}, body.center, true);
    EXPECT_TRUE(c->isDeath);
    EXPECT_EQ(c->Hp, 0);
}

TEST(Cone, TheRangeDiscIsAFanStartingOnTheLeftWithUvsOnTheUnitSquare) {
    testing_support::TempDir dir;
    dir.Write("Scenes/Empty.json", R"({"objects": []})");
    pf::EngineOptions o;
    o.assetsDir = dir.path();
    pf::Engine engine(o);
    ASSERT_TRUE(engine.LoadSceneNow("Empty"));
    pf::GameObject* go = pf::GameObject::Create("Plane");
    auto* f = go->AddComponent<pf::MeshFilter>();
    auto* cone = go->AddComponent<Cone>();
    cone->SetPlane_Circle(5, 4);
    const pf::Mesh* m = f->mesh();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->vertices.size(), 5u);
    EXPECT_NEAR(m->vertices[1].x, -5, 1e-4f);
    EXPECT_NEAR(m->vertices[2].z, 5, 1e-4f);  // pi - pi/2: the next vertex goes clockwise seen from above
    const std::vector<uint32_t> tris{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
    EXPECT_EQ(m->triangles, tris);
    EXPECT_NEAR(m->uv[1].x, 0, 1e-4f);
    EXPECT_NEAR(m->uv[0].y, 0.5f, 1e-4f);
    cone->quality = 2;
    cone->SetPlane_Cone(30, 6);
    EXPECT_EQ(f->mesh()->vertices.size(), 6u);
    EXPECT_EQ(f->mesh()->triangles.size(), 12u);
    EXPECT_NEAR(f->mesh()->vertices[1].x, 6 * std::sin(30 * static_cast<float>(M_PI) / 180), 1e-4f);
}

}  // namespace
