// Each base stands in a place of its own (ground, hills and props in its theme), and the place is decoration
// only: nothing in it catches a tap or a hit, stands on a house or the weapon display, or hides a house from
// the camera that shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/camera.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_module.h"
#include "tests/menus/base/base_fixture.h"

namespace {

class BaseWorld : public BaseFixture {
protected:
    // The world points of the scenery's meshes: every vertex and every triangle's centre.
    std::vector<pf::Vector3> SceneryPoints() const {
        std::vector<pf::Vector3> out;
        for (const pf::MeshFilter* f : Obj("Scenery")->GetComponentsInChildren<pf::MeshFilter>(true)) {
            const pf::Mesh* m = f->mesh();
            if (!m) continue;
            const pf::Transform* t = f->transform();
            for (const pf::Vector3& v : m->vertices) out.push_back(t->TransformPoint(v));
            for (size_t i = 0; i + 2 < m->triangles.size(); i += 3)
                out.push_back(t->TransformPoint((m->vertices[m->triangles[i]] + m->vertices[m->triangles[i + 1]] +
                                                 m->vertices[m->triangles[i + 2]]) / 3.0f));
        }
        return out;
    }
    int Draws(const char* root) const {
        int n = 0;
        for (const pf::MeshRenderer* r : Obj(root)->GetComponentsInChildren<pf::MeshRenderer>(false)) n += r->enabled();
        return n;
    }
};

// Distance in the ground plane from p to the segment a-b, and how far along it (0 at a, 1 at b).
float PlaneDistance(pf::Vector3 p, pf::Vector3 a, pf::Vector3 b, float& along) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    along = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + dx * along), p.z - (a.z + dz * along));
}

}  // namespace

TEST_F(BaseWorld, EveryBaseHasAGroundAndHillsOfItsOwnAndFewDraws) {
    std::set<std::string> grounds;
    for (int b = 1; b <= 8; ++b) {
        const std::string scene = "BaseMap" + std::to_string(b);
        SCOPED_TRACE(scene);
        Open(4, 0, CamPos::Start, scene);
        const auto* ground = Obj("Ground")->GetComponent<pf::MeshRenderer>();
        ASSERT_TRUE(ground && ground->sharedMaterial());
        const auto texture = ground->sharedMaterial()->mainTexture;
        ASSERT_NE(texture, nullptr) << "a flat single-colour ground";
        EXPECT_FALSE(texture->name.empty());
        grounds.insert(ground->sharedMaterial()->name);
        const auto* hills = Obj("Hills")->GetComponentInChildren<pf::MeshRenderer>();
        ASSERT_TRUE(hills && hills->sharedMaterial());
        ASSERT_NE(hills->sharedMaterial()->mainTexture, nullptr);
        EXPECT_EQ(hills->sharedMaterial()->mainTexture->name, texture->name) << "hills in the ground's tone";
        // Merged per material: a handful of draws for the whole place.
        EXPECT_GE(Draws("Scenery"), 5);
        EXPECT_LE(Draws("Ground") + Draws("Hills") + Draws("Scenery"), 20);
    }
    EXPECT_EQ(grounds.size(), 8u);
}

TEST_F(BaseWorld, PropsCatchNoTapAndNoShell) {
    for (int b = 1; b <= 8; ++b) {
        SCOPED_TRACE(b);
        Open(4, 0, CamPos::Build, "BaseMap" + std::to_string(b));
        for (const char* root : {"Scenery", "Hills"}) {
            EXPECT_EQ(Obj(root)->GetComponentInChildren<pf::Collider>(true), nullptr) << root;
            EXPECT_EQ(Obj(root)->GetComponentInChildren<pf::Graphic>(true), nullptr) << root;
        }
        EXPECT_EQ(manager()->buildList.size(), 1u) << "the scenery is not a base root";
    }
}

TEST_F(BaseWorld, PropsStandClearOfTheHousesTheWeaponAndTheCamerasViews) {
    for (int b = 1; b <= 8; ++b) {
        SCOPED_TRACE(b);
        Open(4, 0, CamPos::Start, "BaseMap" + std::to_string(b));
        const std::vector<pf::Vector3> points = SceneryPoints();
        ASSERT_GT(points.size(), 100u);
        const pf::Transform* base = Obj("Base1")->transform();
        for (int h = 0; h < base->childCount(); ++h) {
            const pf::Transform* house = base->GetChild(h);
            const pf::Transform* foundation = house->Find("foundation");
            const pf::Transform* camera = house->Find("CameraPos");
            ASSERT_TRUE(foundation && camera);
            const float half = foundation->localScale().x / 2 + 1.0f;
            int onHouse = 0, hiding = 0;
            for (const pf::Vector3& p : points) {
                const pf::Vector3 local = house->InverseTransformPoint(p);
                onHouse += std::abs(local.x) < half && std::abs(local.z) < half;
                // Above the line from the camera to the house's foot, between the two: it hides the house.
                float along = 0;
                const pf::Vector3 eye = camera->position();
                if (PlaneDistance(p, house->position(), eye, along) < half && p.y > 0.5f && p.y > eye.y * along)
                    ++hiding;
            }
            EXPECT_EQ(onHouse, 0) << house->gameObject()->name;
            EXPECT_EQ(hiding, 0) << house->gameObject()->name;
        }
        // The weapon display and the camera's start behind it, looking at it.
        const pf::GameObject* platform = manager()->_Platform.get();
        ASSERT_NE(platform, nullptr);
        const pf::Transform* start = platform->transform()->Find("StartCameraPos");
        ASSERT_NE(start, nullptr);
        int inView = 0;
        for (const pf::Vector3& p : points) {
            float along = 0;
            inView += PlaneDistance(p, start->position(), platform->transform()->position(), along) < 8.0f;
        }
        EXPECT_EQ(inView, 0);
    }
}

TEST_F(BaseWorld, APressOnAPropBuildsAsAnywhereOnTheWorld) {
    // The finger on a prop the camera shows reaches the world's touch area, which holds the build button.
    Open(4, 95, CamPos::Build, "BaseMap2");
    Step(2);
    const pf::Camera* cam = pf::Camera::main();
    ASSERT_NE(cam, nullptr);
    pf::Vector2 at;
    bool found = false;
    for (const pf::Vector3& p : SceneryPoints()) {
        const pf::Vector3 s = cam->WorldToScreenPoint(p);
        if (s.z <= 0) continue;
        const pf::GameObject* hit = pf::EventSystem::RaycastObject({s.x, s.y});
        if (hit && hit->name == "AnyArea") {
            at = {s.x, s.y};
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found) << "no prop shows in the world's touch area";
    const float before = Constant::Instance().CurrencyNumber;
    pf::Input::InjectPointerDown(at);
    Seconds(0.5f);
    pf::Input::InjectPointerUp(at);
    Step();
    EXPECT_LT(Constant::Instance().CurrencyNumber, before) << "the press built nothing";
}
