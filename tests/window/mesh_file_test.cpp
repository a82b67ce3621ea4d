// Mesh files: the generated unit models load and are shared; a bad file is refused with a reason.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/mesh_file.h"
#include "platform/render/mesh_filter.h"
#include "platform/resources.h"
#include "tests/support/temp_dir.h"

using namespace pf;

namespace {
// Checks mesh files from three sides: through the unit templates that name them, through the JSON
// parser alone, and through templates whose mesh is missing or broken. The first test makes two
// copies of each template, uses FilterAt to reach a named child's MeshFilter, and compares the
// mesh found there with the expected name, size and sharing. The second feeds text straight to
// MeshFile::FromJsonText, with no engine or file. The third writes its own asset folder and reads
// the reasons from the log. The tests that load templates create an Engine first.
const MeshFilter* FilterAt(GameObject* root, const std::string& path) {
    Transform* t = root->transform()->Find(path);
    // A path that leads nowhere gives null instead of a crash, so the caller's assertion can name
    // the unit and child at fault.
    return t ? t->gameObject()->GetComponent<MeshFilter>() : nullptr;
}
}  // namespace

// Each row names a template, the path of a child inside it and the mesh that child must carry.
// Several rows share a mesh on purpose: the tank's and the friend tank's tracks both expect
// "Meshes/Tank/Track".
TEST(MeshFiles, UnitTemplatesDrawTheGeneratedModelsSharedBetweenCopies) {
    Engine engine;
    ASSERT_TRUE(engine.LoadSceneNow("InstancingTest"));  // a small scene to hold the copies
    struct Case {
        const char* unit;
        const char* child;
        const char* mesh;
        float reach = 1.05f;  // how far past the unit box of the old shape the model may reach
    } cases[] = {{"Prefabs/Unit/Tank", "Body", "Meshes/Tank/Hull"},
                 {"Prefabs/Unit/Tank", "TurretMount/Turret", "Meshes/Tank/Turret"},
                 {"Prefabs/Unit/Tank", "TurretMount/Barrel", "Meshes/Tank/Barrel"},
                 {"Prefabs/Unit/Tank", "Body/TrackL", "Meshes/Tank/Track"},
                 {"Prefabs/Unit/FriendTank", "Body/TrackR", "Meshes/Tank/Track"},
                 {"Prefabs/Unit/Boss", "TurretMount/Turret", "Meshes/Tank/Turret"},
                 {"Prefabs/Unit/Soldier", "Body/Model", "Meshes/Soldier/Body"},
                 {"Prefabs/Unit/Soldier", "Body/Model/Head", "Meshes/Soldier/Head"},
                 {"Prefabs/Unit/Soldier", "Body/Model/Helmet", "Meshes/Soldier/Helmet"},
                 {"Prefabs/Unit/FriendSoldier", "Body/Model/Rifle", "Meshes/Soldier/Rifle", 1.4f},
                 {"Prefabs/Unit/Captive", "Body/Model/Head", "Meshes/Soldier/Head"},
                 {"Prefabs/Unit/Car", "Body", "Meshes/Car/Body"},
                 {"Prefabs/Unit/Car", "Body/Cabin", "Meshes/Car/Cabin"},
                 {"Prefabs/Unit/Car", "Body/Wheels", "Meshes/Car/Wheels"},
                 {"Prefabs/Unit/Bystander", "Body/Model", "Meshes/Person/Civilian"},
                 {"Prefabs/Unit/Bystander", "Body/Model/Legs", "Meshes/Person/Legs"},
                 {"Prefabs/Unit/Captive", "Body/Model", "Meshes/Person/Captive", 1.1f},
                 {"Prefabs/Unit/Captive", "Body/Model/Helmet", "Meshes/Person/Hair"},
                 {"Prefabs/Unit/Helicopter", "Cabin", "Meshes/Helicopter/Body"},
                 {"Prefabs/Unit/Helicopter", "Cabin/Canopy", "Meshes/Helicopter/Canopy"},
                 {"Prefabs/Unit/Helicopter", "Boom", "Meshes/Helicopter/Tail", 2.3f},  // the fin stands above
                 {"Prefabs/Unit/Helicopter", "Rotor", "Meshes/Helicopter/Rotor", 9.1f},  // a thin hub under thin blades
                 {"Prefabs/Unit/Helicopter", "TailRotor", "Meshes/Helicopter/TailRotor", 3.1f},
                 {"Prefabs/Unit/ArmyAircraftUnit", "Body", "Meshes/Army/Aircraft", 1.2f},
                 {"Prefabs/Unit/ArmyArmedUnit", "TurretMount/Barrel", "Meshes/Tank/Barrel"},
                 {"Prefabs/Unit/ArmyArmedUnit", "Body/TrackL", "Meshes/Army/ArmedWheels"},
                 {"Prefabs/RewardStage/Tank", "Model/Turret/Look", "Meshes/Tank/RewardTurret"},
                 {"Prefabs/RewardStage/Soldier", "Pelvis/Chest/Look", "Meshes/RewardSoldier/Chest"},
                 {"Prefabs/RewardStage/Soldier", "Pelvis/Chest/Look/Vest", "Meshes/RewardSoldier/Vest"},
                 {"Prefabs/RewardStage/Soldier", "Pelvis/Chest/HeadBone/Look", "Meshes/RewardSoldier/Head"},
                 {"Prefabs/RewardStage/Soldier", "Pelvis/Chest/ArmR/Look", "Meshes/RewardSoldier/ArmAim", 1.6f},  // bent to the grip
                 {"Prefabs/RewardStage/Soldier", "Pelvis/LegL/Look/Boot", "Meshes/RewardSoldier/Boot"},
                 {"Prefabs/RewardStage/Shell", "Spin/Body", "Meshes/RewardStage/Rocket"},
                 {"Prefabs/TanqueAbramsMarron", "Body", "Meshes/Tank/Hull"},
                 {"Prefabs/TanqueAbramsMarron", "TurretMount/Turret", "Meshes/Tank/Turret"},
                 {"Prefabs/Unit/Carrier", "Hull/Chassis", "Meshes/Carrier/Chassis"},
                 {"Prefabs/Unit/Carrier", "Hull/Chassis/Wheels", "Meshes/Carrier/Wheels"},
                 {"Prefabs/Unit/Carrier", "Hull/Turret/Base", "Meshes/Carrier/Launcher", 1.8f},  // the tubes' rail
                 {"Prefabs/Unit/Carrier", "Hull/Turret/Tube2/Missile/Model", "Meshes/Carrier/Missile"},
                 {"Prefabs/BM21Verde", "Body", "Meshes/Truck/SmallBody"},
                 {"Prefabs/BM21Verde", "Body/Wheels", "Meshes/Truck/SmallWheels"},
                 {"Prefabs/BM21Verde", "Body/Cabin", "Meshes/Truck/SmallRack"},
                 {"Prefabs/Weapon/BM21_helper", "Chassis", "Meshes/Truck/Chassis"},
                 {"Prefabs/Weapon/BM21_helper", "Chassis/Wheels", "Meshes/Truck/Wheels"},
                 {"Prefabs/Weapon/BM21_helper", "Cab", "Meshes/Truck/Cab"},
                 {"Prefabs/Weapon/BM21_helper", "Canon/Rack", "Meshes/Truck/Rack"},
                 {"Prefabs/Weapon/30-F16_helper", "Hull", "Meshes/Fighter/Body"},
                 {"Prefabs/Weapon/30-F16_helper", "Wings", "Meshes/Fighter/Wings"},
                 {"Prefabs/Weapon/30-F16_helper", "Fin", "Meshes/Fighter/Fin", 8.6f},  // the tailplanes
                 {"Prefabs/Weapon/22-A10_helper", "Hull", "Meshes/Bomber/Body"},
                 {"Prefabs/Weapon/22-A10_helper", "Hull/Canopy", "Meshes/Bomber/Canopy"},
                 {"Prefabs/Weapon/22-A10_helper", "Wings", "Meshes/Bomber/Wings", 2.2f},  // the bombs below
                 {"Prefabs/Weapon/22-A10_helper", "Tail", "Meshes/Bomber/Tail", 1.9f},
                 {"Prefabs/Shell/Ability_Missile", "Model", "Meshes/Shell/Missile"},
                 {"Prefabs/Shell/Ability_Rocket", "Model", "Meshes/Shell/Rocket"},
                 {"Prefabs/Shell/Ability_Bomb", "Model", "Meshes/Shell/Bomb"},
                 {"Prefabs/Shell/Shell_Player", "shell/Model", "Meshes/Shell/Artillery"},
                 {"Prefabs/Shell/MortarShell_Player", "shell/Model", "Meshes/Shell/Mortar"},
                 {"Prefabs/Unit/FuelDrum", "Body/Model", "Meshes/Props/Drum", 1.1f},
                 {"Prefabs/Unit/Mine", "Model", "Meshes/Props/Mine"},
                 {"Prefabs/Platform/WeaponPosition1", "Deck", "Meshes/Platform/Deck"},
                 {"Prefabs/Platform/WeaponPosition9", "Deck/Sandbags", "Meshes/Platform/Sandbags", 1.3f}};
    // An ASSERT in this loop ends the whole test at the first template that fails to load or lacks
    // the child, while an EXPECT lets the remaining rows run.
    for (const Case& c : cases) {
        const Template* t = Resources::LoadTemplate(c.unit);
        ASSERT_NE(t, nullptr) << c.unit;
        GameObject* a = Instantiate(t);
        // Two copies are needed to tell a shared mesh from one loaded per copy. The loop destroys
        // neither, so the scene fills up as the rows go by.
        GameObject* b = Instantiate(t);
        const MeshFilter* fa = FilterAt(a, c.child);
        const MeshFilter* fb = FilterAt(b, c.child);
        // The mesh is checked as well as both filters, since the lines below read its name, bounds
        // and vertices.
        ASSERT_TRUE(fa && fb && fa->mesh()) << c.unit << " " << c.child;
        EXPECT_EQ(fa->mesh()->name, c.mesh) << c.unit << " " << c.child;
        EXPECT_EQ(fa->sharedMesh, fb->sharedMesh) << "one mesh for every copy";
        std::string err;
        // Loading by name once more must give the very mesh the copies hold, not an equal one read
        // again from disk.
        EXPECT_EQ(MeshFile::Load(c.mesh, err), fa->sharedMesh) << "read once per engine";
        // Drawn in the space of the shape it replaced, so the unit keeps its size.
        const Bounds bo = fa->mesh()->bounds;
        // Centre plus extents is the upper corner of the bounding box on each axis. A box centred
        // at 0.1 with extents of 0.5 reaches 0.6, within the usual 1.05; rows with a larger reach
        // have parts that stand out further.
        for (float e : {bo.center.x + bo.extents.x, bo.center.y + bo.extents.y, bo.center.z + bo.extents.z})
            EXPECT_LE(e, c.reach) << c.mesh;
        EXPECT_GT(fa->mesh()->triangles.size(), 12u) << c.mesh;
        // Holds whether the file brings its own normals or they are computed on loading.
        EXPECT_EQ(fa->mesh()->normals.size(), fa->mesh()->vertices.size()) << c.mesh;
    }
}

// Each row breaks one rule of the format and gives a fragment of the message expected for it. The
// fragment is enough to tell one refusal from another without fixing the full wording.
TEST(MeshFiles, BadFilesAreRefusedWithTheReason) {
    // The fields that mark a text as a mesh file of the accepted version. Rows that start with it
    // get past that check and fail on what follows.
    const std::string head = R"("format": "pf-mesh", "version": 1, )";
    // Three vertices, so the valid triangle indices are 0, 1 and 2.
    const std::string tri = R"("vertices": [0,0,0, 1,0,0, 0,1,0], )";
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {{"[1, 2]", "not a JSON object"},
                 {"{\"vertices\": [0,0,0]}", "not a mesh file"},
                 {R"({"format": "pf-mesh", "version": 2, "vertices": [0,0,0], "triangles": [0,0,0]})", "not a mesh file"},
                 {"{" + head + R"("vertices": [0,0], "triangles": [0,0,0]})", "\"vertices\" must be"},
                 {"{" + head + R"("vertices": [0,0,"x"], "triangles": [0,0,0]})", "not a finite number"},
                 {"{" + head + R"("vertices": [], "triangles": [0,0,0]})", "no vertices"},
                 {"{" + head + tri + R"("triangles": [0,1,3]})", "out of range (3 vertices)"},
                 {"{" + head + tri + R"("triangles": [0,1,-1]})", "out of range"},
                 {"{" + head + tri + R"("triangles": [0,1]})", "\"triangles\" must be"},
                 {"{" + head + tri + R"("normals": [0,1,0], "triangles": [0,1,2]})", "one normal per vertex"},
                 {"{" + head + tri + R"("triangles": [0,1,2], "colour": 1})", "unknown key \"colour\""},
                 {"{" + head + tri + R"("triangles": [0,1,2], "uv": [0,0, 1,0]})", "one u, v pair per vertex"},
                 {"{" + head + tri + R"("triangles": [0,1,2], "uv": [0,0, 1,0, 1]})", "\"uv\" must be"},
                 {"{" + head + tri + R"("triangles": [0,1,1.5]})", "out of range"},
                 {"{" + head + R"("vertices": [0,0,[0]], "triangles": [0,0,0]})", "not a finite number"},
                 {"{" + head + R"("vertices": [0,0,1e39], "triangles": [0,0,0]})", "not a JSON object"},  // beyond a float
                 {R"({"format": 5, "version": 1, "vertices": [0,0,0], "triangles": [0,0,0]})", "not a mesh file"},
                 {"{" + head + tri + R"("triangles": [0,1,2], "name": 5})", "\"name\" must be a string"}};
    for (const Case& c : cases) {
        // A new mesh and a new error string for each row, so no message left by an earlier row can
        // satisfy this one.
        Mesh m;
        std::string err;
        EXPECT_FALSE(MeshFile::FromJsonText(c.text, m, err)) << c.text;
        // The reason may stand anywhere in the message. For example, triangles [0,1,3] over three
        // vertices must be refused with text containing "out of range (3 vertices)".
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.text << " -> " << err;
    }
    Mesh m;
    std::string err;
    // The same pieces with a valid triangle must load, which shows that the rows above fail for
    // their own fault and not because of the shared opening.
    ASSERT_TRUE(MeshFile::FromJsonText("{" + head + tri + R"("triangles": [0,1,2]})", m, err)) << err;
    EXPECT_EQ(m.vertexCount(), 3);
    EXPECT_EQ(m.normals.size(), 3u);  // computed when the file has none
    EXPECT_TRUE(m.uv.empty());
    // The mesh from the previous load is used again, now with uv: six numbers make three pairs,
    // one for each vertex.
    ASSERT_TRUE(MeshFile::FromJsonText("{" + head + tri + R"("triangles": [0,1,2], "uv": [0,0, 1,0, 0.5,1]})", m, err)) << err;
    // An ASSERT, because uv[2] is read next and would be out of bounds in a shorter list.
    ASSERT_EQ(m.uv.size(), 3u);
    EXPECT_FLOAT_EQ(m.uv[2].x, 0.5f);
    // The third pair in the text is 0.5, 1, so this also proves that u and v keep their order.
    EXPECT_FLOAT_EQ(m.uv[2].y, 1.0f);
}

// A fault in a mesh must refuse the whole template, not yield one with an empty filter. Two cases
// are covered: a name with no file behind it, and a file that exists but does not parse as a valid
// mesh.
TEST(MeshFiles, ATemplateNamingAMissingOrBadMeshIsRefused) {
    testing_support::TempDir dir;
    // One vertex allows only index 0, so the 9 is out of range; the rest of the file is well
    // formed.
    dir.Write("Meshes/Broken.json", R"({"format": "pf-mesh", "version": 1, "vertices": [0,0,0], "triangles": [0,0,9]})");
    dir.Write("Prefabs/A.json", R"({"name": "A", "components": [{"type": "MeshFilter", "mesh": "Meshes/Nowhere"}]})");
    dir.Write("Prefabs/B.json", R"({"name": "B", "components": [{"type": "MeshFilter", "mesh": "Meshes/Broken"}]})");
    EngineOptions o;
    o.assetsDir = dir.path();
    // Created after the files are written and pointed at the temporary folder, so the templates
    // come from there. The folder is declared earlier and therefore outlives the engine.
    Engine engine(o);
    // Must exist before the loads below, as LoadTemplate returns only null and the reason is found
    // in the log.
    LogCapture logs;
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/A"), nullptr);
    EXPECT_TRUE(logs.contains("mesh file \"Meshes/Nowhere\" not found"));
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/B"), nullptr);
    // The message names the mesh file as well as the fault, so a broken mesh can be traced from
    // the template's refusal.
    EXPECT_TRUE(logs.contains("mesh file \"Meshes/Broken\": triangle index out of range"));
}
