// The scene's drawing components, headless: primitive shapes, the fields files set, materials and the sun.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/effect_style.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/resources.h"
#include "platform/sdk/publisher_sdk.h"
#include "platform/sdk/sdk_module.h"
#include "platform/window/window_options.h"
#include "tests/support/temp_dir.h"

using namespace pf;

// Winding is judged against the mesh's own normals: for each triangle, the cross product of two
// edges must point the same way as the sum of its three corner normals.
TEST(Primitives, ShapesHaveTheirSizesAndWindClockwiseFromOutside) {
    struct Case {
        const char* name;
        Vector3 size;
    } cases[] = {{"Cube", {1, 1, 1}},     {"Box", {1, 1, 1}},      {"Sphere", {1, 1, 1}}, {"Cylinder", {1, 2, 1}},
                 {"Capsule", {1, 2, 1}}, {"Plane", {10, 0, 10}}, {"Quad", {1, 1, 0}}};
    for (const Case& c : cases) {
        std::shared_ptr<Mesh> m = Primitives::Get(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        // Bounds are compared as full extents, not half extents: a capsule is 2 high, and a plane
        // is 10 by 10 with no height.
        const Vector3 size = m->bounds.size();
        EXPECT_NEAR(size.x, c.size.x, 1e-4f) << c.name;
        EXPECT_NEAR(size.y, c.size.y, 1e-4f) << c.name;
        EXPECT_NEAR(size.z, c.size.z, 1e-4f) << c.name;
        // These two are ASSERTs because the loop below reads three indices at a time and uses them
        // to index the normals as well as the vertices. A mismatch would read past the end of an
        // array.
        ASSERT_EQ(m->normals.size(), m->vertices.size()) << c.name;
        ASSERT_EQ(m->triangles.size() % 3, 0u) << c.name;
        int inward = 0;
        for (size_t i = 0; i < m->triangles.size(); i += 3) {
            const uint32_t a = m->triangles[i], b = m->triangles[i + 1], d = m->triangles[i + 2];
            // With a = (0,0,0), b = (0,1,0) and d = (1,0,0) the cross product is (0,0,-1), so that
            // triangle passes only if its normals lean towards negative z.
            const Vector3 face = Vector3::Cross(m->vertices[b] - m->vertices[a], m->vertices[d] - m->vertices[a]);
            // The comparison includes zero, so a triangle with no area counts as a failure too.
            if (Vector3::Dot(face, m->normals[a] + m->normals[b] + m->normals[d]) <= 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0) << c.name << ": triangles facing inwards";
    }
    EXPECT_EQ(Primitives::Get("Cube"), Primitives::Get("Box"));  // shared, one upload
    EXPECT_EQ(Primitives::Get("Teapot"), nullptr);
}

// Gives each test its own asset folder and an engine that reads from it. The tests rely on the
// exact names and numbers written here, so a change to a file has to be matched in their
// expectations.
class RenderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("build.json", R"({"scenes": ["S"]})");
        dir.Write("Material/Olive.json", R"({"color": [0.4, 0.45, 0.2], "floats": {"_Intensity": 1.5}})");
        // The renderers cover three ways to give a material: written inline, as a list of paths,
        // and as a single path whose file does not exist. Two directional lights stand around a
        // point light so that the choice of sun can be checked.
        dir.Write("Scenes/S.json", R"({"objects": [
          {"name": "Tank", "components": [{"type": "MeshFilter", "mesh": "Capsule"},
                                          {"type": "MeshRenderer", "material": {"color": [0.2, 0.4, 0.6, 1]}}]},
          {"name": "Twin", "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                          {"type": "MeshRenderer", "materials": ["Material/Olive"]}]},
          {"name": "Ghost", "components": [{"type": "MeshRenderer", "material": "Material/Missing"}]},
          {"name": "Sun1", "components": [{"type": "Light", "lightType": "Directional"}]},
          {"name": "Lamp", "components": [{"type": "Light", "lightType": "Point"}]},
          {"name": "Sun2", "components": [{"type": "Light", "lightType": "Directional", "intensity": 0.5}]},
          {"name": "Boom", "components": [{"type": "EffectStyle", "kind": "Explosion", "size": 3}]}]})");
        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
    }
    // Declared before the engine, so it is destroyed after it: the folder outlives the engine that
    // reads from it.
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(RenderFiles, FilesSetShapesMaterialsLightsAndEffects) {
    // Created before the load, so that a complaint logged while the scene is being read is
    // captured as well.
    LogCapture logs;
    ASSERT_TRUE(engine->LoadSceneNow("S"));
    const GameObject* tank = GameObject::Find("Tank");
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(tank->GetComponent<MeshFilter>()->mesh(), nullptr);
    EXPECT_EQ(tank->GetComponent<MeshFilter>()->mesh()->name, "Capsule");
    auto* r = tank->GetComponent<MeshRenderer>();
    ASSERT_NE(r->sharedMaterial(), nullptr);
    // The inline colour has a different value in each channel, so blue reading 0.6 also shows that
    // the channels are not swapped.
    EXPECT_FLOAT_EQ(r->sharedMaterial()->color().b, 0.6f);

    auto* twin = GameObject::Find("Twin")->GetComponent<MeshRenderer>();
    ASSERT_NE(twin->sharedMaterial(), nullptr);
    EXPECT_FLOAT_EQ(twin->sharedMaterial()->GetFloat("_Intensity"), 1.5f);
    EXPECT_EQ(twin->sharedMaterial(), Material::Load("Material/Olive"));  // a path is the shared material

    // A missing material draws plain white, and says so once.
    EXPECT_EQ(GameObject::Find("Ghost")->GetComponent<MeshRenderer>()->sharedMaterial(), nullptr);
    EXPECT_TRUE(logs.contains("Material/Missing"));

    // The sun is the last active directional light.
    Light* sun = Light::Sun();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->gameObject()->name, "Sun2");
    GameObject::Find("Sun2")->SetActive(false);
    // Lamp is still active and comes after Sun1 in the file, yet Sun1 is chosen: a point light is
    // passed over.
    EXPECT_EQ(Light::Sun()->gameObject()->name, "Sun1");
    // The file holds three lights; with Sun2 inactive, Sun1 and Lamp remain.
    EXPECT_EQ(Light::FindAll().size(), 2u);  // inactive objects' lights are not in the scene's list

    EXPECT_EQ(GameObject::Find("Boom")->GetComponent<EffectStyle>()->kind, EffectStyle::Kind::Explosion);
}

TEST_F(RenderFiles, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
    ASSERT_TRUE(engine->LoadSceneNow("S"));
    auto* twin = GameObject::Find("Twin")->GetComponent<MeshRenderer>();
    // Keeps hold of the original material, so it can still be compared after the copy's renderer
    // has moved to its own.
    const std::shared_ptr<Material> shared = twin->sharedMaterial();
    GameObject* copy = Instantiate(GameObject::Find("Twin"));
    auto* other = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(other->sharedMaterial(), shared);  // copies share
    // Asking for material() is what separates this renderer from the shared one; from then on
    // sharedMaterial() returns the new copy as well.
    other->material()->SetColor(Color::red());
    EXPECT_EQ(other->material(), other->sharedMaterial());  // made once
    EXPECT_NE(other->sharedMaterial(), shared);
    EXPECT_FLOAT_EQ(shared->color().r, 0.4f);
    EXPECT_FLOAT_EQ(other->sharedMaterial()->GetFloat("_Intensity"), 1.5f);  // the copy keeps the properties
}

// A bad mesh name costs the whole template, unlike a missing material, with which the scene above
// still loads.
TEST_F(RenderFiles, AnUnknownPrimitiveRefusesTheFile) {
    dir.Write("Prefabs/Bad.json", R"({"name": "Bad", "components": [{"type": "MeshFilter", "mesh": "Teapot"}]})");
    LogCapture logs;
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Bad"), nullptr);
    // The path does not contain this word, so finding it in the log ties the null result to the
    // mesh name rather than to a file that was not found.
    EXPECT_TRUE(logs.contains("Teapot"));
}

// The rows fix the lower limit exactly, 16 passing and 15 failing, and put the upper one somewhere
// from 1920 to below 9000. Either case of the separator is accepted; a missing number or trailing
// text is refused.
TEST(WindowOptions, SizesAreWidthByHeightWithinLimits) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {{"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920}, {"16x16", true, 16, 16},
                 {"15x100", false, 0, 0},     {"540", false, 0, 0},           {"x960", false, 0, 0},
                 {"540x", false, 0, 0},       {"540x960x2", false, 0, 0},     {"-5x100", false, 0, 0},
                 {"9000x100", false, 0, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(ParseWindowSize(c.text, w, h), c.ok) << c.text;
        // The outputs are checked only for accepted texts, so the zeros in the refused rows are
        // placeholders and promise nothing to callers.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.text;
        }
    }
}

TEST(AdvertScreen, ClosingBeforeTheEndReportsClosedEarlyOnce) {
    Engine engine;
    SdkModule* sdk = PublisherSdk::live();
    ASSERT_NE(sdk, nullptr);
    // Set before the video is shown, so that half a second into it 5 - 0.5 = 4.5 seconds remain.
    sdk->settings.videoDelay = 5.0f;
    int calls = 0;
    // Starts as true so that the later false can only have come from the callback.
    bool watched = true;
    // The callback captures the locals by reference and counts its calls, which is how a double
    // report would show.
    ASSERT_TRUE(PublisherSdk::ShowRewardedVideo([&](bool w) { ++calls, watched = w; }));
    engine.Step(0.5f);
    EXPECT_NEAR(sdk->videoRemaining(), 4.5, 1e-3);
    sdk->CloseVideoEarly();
    sdk->CloseVideoEarly();  // a second press changes nothing
    // The count is read only after a step, so the test holds whether the callback runs inside the
    // close or on the next frame.
    engine.Step(1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(watched);
    EXPECT_FALSE(sdk->videoPending());
    EXPECT_EQ(sdk->videoRemaining(), 0.0);
    sdk->CloseVideoEarly();  // nothing pending: nothing happens
    engine.Step(1.0f / 60);
    EXPECT_EQ(calls, 1);
}
