/*
 * Checks the conversions between world, screen and viewport points, the choice of the main camera,
 * and the sharing of materials and textures. Each test loads a scene with three cameras on a
 * default screen of 1080 x 1920, with the screen origin at the bottom left and z holding the depth
 * along the view. Conversions are tested against hand-computed points, against their own inverse
 * and against the camera's matrices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "tests/support/temp_dir.h"

using namespace pf;

namespace {
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is global and one test changes it, so it is reset both before and after
        // each test.
        Screen::Reset();
        dir.Write("Scenes/Cams.json", R"({"objects": [
            {"name": "Side", "components": [{"type": "Camera"}]},
            {"name": "Off", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
            {"name": "Main", "tag": "MainCamera", "position": [1, 2, -3], "rotation": [20, 30, 0],
             "components": [{"type": "Camera", "fieldOfView": 50}]}
        ]})");
        dir.Write("Material/Camera.json", R"({"shader": "Hidden/Gray", "floats": {"_Intensity": 0.5}})");
        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("Cams"));
    }
    void TearDown() override { Screen::Reset(); }
    Camera* Cam(const char* name) { return engine->scene()->FindObject(name, true)->GetComponent<Camera>(); }

    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
};

// Compares axis by axis, so a failure names the component that is off. The tolerance is absolute
// and grows with the size of the numbers compared.
void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST_F(CameraTest, MainIsTheFirstActiveEnabledMainCameraElseTheFirstCamera) {
    // Side comes first in the scene but lacks the tag, so Main wins. Off has the tag and comes
    // earlier still than Main, but a disabled camera is passed over until it is enabled.
    EXPECT_EQ(Camera::main(), Cam("Main"));
    Cam("Main")->SetEnabled(false);
    EXPECT_EQ(Camera::main(), Cam("Side"));  // the tagged one left is disabled
    Cam("Off")->SetEnabled(true);
    EXPECT_EQ(Camera::main(), Cam("Off"));
    // Deactivating the objects counts like disabling the cameras. Main is still disabled from
    // above, so no camera is left.
    engine->scene()->FindObject("Off")->SetActive(false);
    engine->scene()->FindObject("Side")->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

TEST_F(CameraTest, CentreAndEdgesOfAnUprightPhoneScreen) {
    Camera* c = Cam("Side");  // at the origin, looking along +z
    EXPECT_FLOAT_EQ(c->aspect(), 1080.0f / 1920.0f);
    ExpectNear(c->WorldToScreenPoint({0, 0, 10}), {540, 960, 10}, 1e-3f);
    // At depth 10 with a 60 degree view, the top edge lies 10 * tan(30°) = 5.77 above the centre.
    // The side edge is that times the aspect of 0.5625, about 3.25.
    const float top = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);  // half the vertical field of view
    ExpectNear(c->WorldToScreenPoint({0, top, 10}), {540, 1920, 10}, 1e-2f);
    ExpectNear(c->WorldToScreenPoint({top * c->aspect(), 0, 10}), {1080, 960, 10}, 1e-2f);
    ExpectNear(c->WorldToViewportPoint({-top * c->aspect(), -top, 10}), {0, 0, 10}, 1e-5f);
}

TEST_F(CameraTest, WorldToScreenToWorldAtTheSameDepthRoundTrips) {
    struct Case {
        Vector3 position, euler;
        float fov;
        bool ortho;
        Vector3 world;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, false, {3, -2, 15}},
        {{1, 2, -3}, {20, 30, 0}, 50, false, {4, 1, 9}},
        {{0, 68, 0}, {90, 0, 0}, 45, false, {-12, 0, 20}},   // the battle view from above
        {{5, 5, 5}, {-10, 200, 15}, 70, false, {-3, 8, -7}},
        {{0, 0, -10}, {0, 45, 0}, 60, true, {2, 3, 4}},
    };
    Camera* c = Cam("Side");
    // One camera serves all cases, so each round sets position, rotation, field of view and
    // projection; one left out would carry over from the round before.
    for (const auto& k : cases) {
        c->transform()->SetPosition(k.position);
        c->transform()->SetEulerAngles(k.euler);
        c->fieldOfView = k.fov;
        c->orthographic = k.ortho;
        const Vector3 s = c->WorldToScreenPoint(k.world);
        EXPECT_GT(s.z, 0.0f);
        // Depth is the distance along the view direction, not the straight line to the point. The
        // inverse conversion needs this value in z.
        EXPECT_NEAR(s.z, Vector3::Dot(k.world - k.position, c->transform()->forward()), 1e-3f);
        ExpectNear(c->ScreenToWorldPoint(s), k.world, 2e-3f);
        ExpectNear(c->ViewportToWorldPoint(c->WorldToViewportPoint(k.world)), k.world, 2e-3f);
        // The projection matrix agrees with the direct conversion.
        Vector3 ndc = (c->projectionMatrix() * c->worldToCameraMatrix()).MultiplyPoint(k.world);
        // Normalized coordinates run from -1 to 1, so (ndc + 1) / 2 times the screen size gives
        // pixels: 0 maps to 540 across and 960 up.
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080.0f, s.x, 0.05f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 1920.0f, s.y, 0.05f);
        // A ray through the screen point passes through the world point.
        Ray r = c->ScreenPointToRay(s);
        EXPECT_NEAR(r.direction.magnitude(), 1.0f, 1e-5f);
        Vector3 toPoint = k.world - r.origin;
        // The cross product of two unit vectors has the sine of their angle as its length, so zero
        // means the ray runs along the line to the point. The check after it puts the ray's origin
        // on the near plane, not at the camera.
        EXPECT_NEAR(Vector3::Cross(toPoint.normalized(), r.direction).magnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Dot(r.origin - k.position, c->transform()->forward()), c->nearClipPlane, 1e-4f);
    }
}

TEST_F(CameraTest, APointBehindTheCameraHasNegativeDepth) {
    Camera* c = Cam("Main");
    const Vector3 fwd = c->transform()->forward();
    // Five units back and one to the right. Dividing by the negative depth flips the offset, so a
    // point on the right lands left of the centre at 540.
    const Vector3 behind = c->transform()->position() - fwd * 5.0f + c->transform()->right();
    Vector3 s = c->WorldToScreenPoint(behind);
    EXPECT_NEAR(s.z, -5.0f, 1e-4f);
    // Mirrored through the centre, as a projection gives; still a round trip at that depth.
    EXPECT_LT(s.x, 540.0f);
    ExpectNear(c->ScreenToWorldPoint(s), behind, 1e-3f);
    // In the camera plane itself the result stays finite.
    Vector3 edge = c->WorldToScreenPoint(c->transform()->position() + c->transform()->right());
    EXPECT_TRUE(std::isfinite(edge.x) && std::isfinite(edge.y));
}

TEST_F(CameraTest, ScreenToWorldAtDepthIsThatFarAlongTheView) {
    Camera* c = Cam("Main");
    // The centre and two points near corners: the corner points are farther than 68 from the
    // camera in a straight line, yet their depth along the view must still be 68.
    for (Vector2 p : {Vector2{540, 960}, Vector2{10, 1900}, Vector2{1070, 5}}) {
        Vector3 w = c->ScreenToWorldPoint({p.x, p.y, 68.0f});
        EXPECT_NEAR(Vector3::Dot(w - c->transform()->position(), c->transform()->forward()), 68.0f, 1e-3f);
    }
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
    Camera* c = Cam("Side");
    Screen::SetSize(1920, 1080);
    EXPECT_FLOAT_EQ(c->aspect(), 1920.0f / 1080.0f);
    // The centre moves with the screen size, from (540, 960) to (960, 540).
    ExpectNear(c->WorldToScreenPoint({0, 0, 3}), {960, 540, 3}, 1e-3f);
}

TEST_F(CameraTest, PostPassesAreRecordedAndMaterialsAreSharedAssets) {
    auto m = Material::Load("Material/Camera");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader, "Hidden/Gray");
    EXPECT_FLOAT_EQ(m->GetFloat("_Intensity"), 0.5f);
    EXPECT_EQ(Material::Load("Material/Camera"), m);
    // A change made through one pointer shows in the next Load, since both refer to one asset.
    // Copying the material is the way to get values that can change alone.
    m->SetFloat("_Intensity", 0.25f);
    EXPECT_FLOAT_EQ(Material::Load("Material/Camera")->GetFloat("_Intensity"), 0.25f);
    Material instance(*m);
    instance.SetFloat("_Intensity", 1.0f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Intensity"), 0.25f);
    EXPECT_EQ(m->color(), Color::white());

    Camera* c = Cam("Main");
    c->AddPostPass(m);
    EXPECT_TRUE(c->HasPostPass(m.get()));
    ASSERT_EQ(c->postPasses().size(), 1u);
    // The result tells whether the pass was there, so the second removal gives false. Passes are
    // matched by the material's address.
    EXPECT_TRUE(c->RemovePostPass(m.get()));
    EXPECT_FALSE(c->RemovePostPass(m.get()));
    EXPECT_TRUE(c->postPasses().empty());
}

// Two materials showing one image (the ground and the hills) decode it once and share it.
TEST_F(CameraTest, MaterialsNamingOneImageShareItsTexture) {
    // Puts the Textures directory in place, since SavePng below writes straight to a path inside
    // it.
    dir.Write("Textures/.keep", "");
    Texture2D dot(2, 2);
    // A single marked pixel off the diagonal would turn up elsewhere if saving or loading flipped
    // the image.
    dot.SetPixel(1, 0, Color{1, 0, 0, 1});
    ASSERT_TRUE(dot.SavePng(dir.path() + "/Textures/Dot.png"));
    dir.Write("Material/A.json", R"({"mainTexture": "Textures/Dot"})");
    dir.Write("Material/B.json", R"({"mainTexture": "Textures/Dot", "color": [0, 1, 0, 1]})");
    auto a = Material::Load("Material/A"), b = Material::Load("Material/B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->mainTexture, nullptr);
    EXPECT_EQ(a->mainTexture, b->mainTexture);
    EXPECT_EQ(a->mainTexture->GetPixel(1, 0), (Color{1, 0, 0, 1}));
}

TEST_F(CameraTest, AMissingOrBrokenMaterialIsNoneWithOneLogLine) {
    // The shader is a number where a name is expected, so the file exists and parses as JSON but
    // fails as a material. Like a missing file, it gives null each time and is logged at the first
    // try only.
    dir.Write("Material/Broken.json", R"({"shader": 3})");
    LogCapture log;
    EXPECT_EQ(Material::Load("Material/NoSuchCameraMaterial"), nullptr);
    EXPECT_EQ(Material::Load("Material/NoSuchCameraMaterial"), nullptr);
    EXPECT_EQ(log.count("Material/NoSuchCameraMaterial"), 1);
    EXPECT_EQ(Material::Load("Material/Broken"), nullptr);
    EXPECT_EQ(Material::Load("Material/Broken"), nullptr);
    EXPECT_EQ(log.count("Material/Broken"), 1);
}
