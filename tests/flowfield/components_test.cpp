/*
 * Drives the flow field components inside a small engine scene: the grid built from a map picture,
 * the agents that walk over it, the editor that bakes obstacle markers into the map, and the
 * helpers around them. Most tests call Build first, because the grid takes its map on the first
 * frame, then give an agent a target and move it with myUpdate. Agents and grid share the
 * reservation marks: an agent marks the cell it stands on and the one it is heading for. The tests
 * check that these marks move with the agent, are released on a new target or on destruction, and
 * stay off walls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "flowfield/flow_field_agent.h"
#include "flowfield/flow_field_pathfinding.h"
#include "flowfield/flow_field_pathfinding_editor.h"
#include "flowfield/markers.h"
#include "flowfield/test_drivers.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_world.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "tests/flowfield/grid_maps.h"
#include "tests/support/temp_dir.h"

using gridmaps::GridMap;
using gridmaps::Tile;
using pf::GameObject;
using pf::Vector2;
using pf::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FlowScene : public testing::Test {
protected:
    // Loads the scene but runs no frame, so a test can still change the grid's settings and map
    // before the grid is built from them.
    void SetUp() override {
        dir.Write("build.json", R"({"scenes": ["Flow"]})");
        // With Grid (0, 0) and cells of 1, cell (x, y) lies at world (x, 0, y), which lets the
        // tests write cells and positions with the same numbers. Door starts inactive, so finding
        // it takes the extra true argument of FindObject.
        dir.Write("Scenes/Flow.json", R"({"objects": [
            {"name": "Grid", "components": [
                {"type": "FlowFieldPathfinding", "Grid": [0, 0], "GridSize": 1, "ScaleSize": 1},
                {"type": "FlowFieldPathfindingEditor", "MaxMask": 100}]},
            {"name": "Agent", "position": [1, 0, 1], "components": [{"type": "FlowFieldAgent", "IsLookAt": true}]},
            {"name": "Driver", "components": [{"type": "Test5", "agent": "Agent", "speed": 2, "TrgetMovePos": [5, 0, 1]}]},
            {"name": "Gate", "components": [{"type": "WallItem", "wallType": "Pagoda", "doorBoom": "Door"},
                                            {"type": "Animator", "states": [{"name": "idle"}, {"name": "GatesBoom"}]}]},
            {"name": "Fence", "components": [{"type": "WallItem", "doorBoom": "Door"}]},
            {"name": "Door", "active": false},
            {"name": "Tile", "components": [{"type": "FlowShowItem", "Materials": [{"color": [0, 1, 0]}, {"color": [1, 0, 0]}]}],
             "children": [{"name": "Quad", "components": [{"type": "MeshFilter", "mesh": "Quad"}, {"type": "MeshRenderer"}]}]},
            {"name": "Holder", "components": [{"type": "FlowFieldPathfindingShowEditor", "Item": "Tile"},
                                              {"type": "NavMeshToTexture", "OutName": "x"}, {"type": "DynamicEnemy"},
                                              {"type": "BossFlowFieldAgent"}, {"type": "Test6"}]}
        ]})");
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("Flow"));
        gridObject = engine->scene()->FindObject("Grid");
        grid = gridObject->GetComponent<FlowFieldPathfinding>();
        ASSERT_NE(grid, nullptr);
    }

    // Gives the grid its map and runs the first frame, which builds the grid.
    void Build(const GridMap& m) {
        // Grid and editor get separate textures with the same content, so replacing or altering
        // the grid's map leaves the editor's source picture as it was.
        grid->map = std::make_shared<pf::Texture2D>(gridmaps::ToTexture(m));
        gridObject->GetComponent<FlowFieldPathfindingEditor>()->map = std::make_shared<pf::Texture2D>(gridmaps::ToTexture(m));
        Step();
        // Shows that the first frame really took this map. A failure here leaves Build only, not
        // the calling test.
        ASSERT_EQ(grid->grid().width(), m.width);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(kFrame);
    }
    FlowFieldAgent* NewAgent(int x, int y) {
        GameObject* go = GameObject::Create("Walker");
        go->transform()->SetPosition(Vector3(static_cast<float>(x), 0, static_cast<float>(y)));
        return go->AddComponent<FlowFieldAgent>();
    }
    Point* Cell(int x, int y) { return grid->GetPoint(x, y); }
    // The values met here are 0 for a free cell, -1 for a wall or a missing cell, and -2 for a
    // cell reserved by an agent.
    int Mask(int x, int y) { return grid->GetPointMask(Cell(x, y)); }
    // Accepts null and answers false, so a missing cell fails the expectation instead of crashing
    // the test.
    static bool At(const Point* p, int x, int y) { return p && p->Index == x && p->Indey == y; }

    // Walks an agent by hand until it stops or the frames run out.
    static void Walk(FlowFieldAgent* a, int frames) {
        // The frame limit keeps a blocked agent from hanging the test; 600 frames are 10 s of
        // walking.
        for (int i = 0; i < frames && !a->IsEnd(); ++i) a->myUpdate(kFrame);
    }

    // Must stay above engine: members are destroyed in reverse order, so the engine goes before
    // its asset directory.
    testing_support::TempDir dir;
    std::unique_ptr<pf::Engine> engine;
    // Both pointers only refer to objects owned by the scene and are not valid once the Grid
    // object has been destroyed.
    GameObject* gridObject = nullptr;
    FlowFieldPathfinding* grid = nullptr;
};

}  // namespace

TEST_F(FlowScene, FirstFrameBuildsTheGridFromItsMap) {
    EXPECT_EQ(FlowFieldPathfinding::Instante.get(), grid);
    // These settings are changed before the first Step because that is when the grid reads them.
    // ScaleSize 2 joins two by two pixels into one cell.
    grid->Grid = Vector2(5, 7);
    grid->ScaleSize = 2;
    gridObject->transform()->SetPosition({10, 0, 20});
    GridMap m(10, 6);
    m.at(9, 5) = Tile::Wall;  // lands in cell (4, 2) once two pixels make a cell
    grid->map = std::make_shared<pf::Texture2D>(gridmaps::ToTexture(m));
    Step();
    EXPECT_EQ(grid->GridSize, 2.0f);
    // Grid is halved with the map: 5 / 2 = 2.5 becomes 2 and 7 / 2 = 3.5 becomes 4, so a half goes
    // to the even neighbour.
    EXPECT_EQ(grid->Grid, Vector2(2, 4));
    EXPECT_EQ(grid->map->width(), 5);
    EXPECT_EQ(grid->map->height(), 3);
    EXPECT_EQ(grid->GetPointMask(grid->GetPoint(4, 2)), -1);
    EXPECT_EQ(grid->GetPointMask(grid->GetPoint(3, 2)), 0);
    // Cell (0, 0) lies Grid cells of 2 left of and below the object.
    EXPECT_EQ(grid->PointToWorld(*grid->GetPoint(0, 0)), Vector3(6, 0, 12));
    // Counted from the corner (6, 12) in cells of 2: (10.5 - 6) / 2 = 2.25 gives column 2, (14.5 -
    // 12) / 2 = 1.25 gives row 1. The height 3 plays no part.
    EXPECT_EQ(grid->WorldToPoint({10.5f, 3, 14.5f}), grid->GetPoint(2, 1));
    EXPECT_EQ(grid->WorldToPoint({10.5f, 0, 20.5f}), nullptr);  // the object's own cell row 4 is off this map
    EXPECT_EQ(grid->WorldToPoint({5, 0, 12}), nullptr);  // half a cell left of column 0
    // A place off the map and a null point both read as -1, the same as a wall, so callers need no
    // separate check.
    EXPECT_EQ(grid->GetMask({-100, 0, 0}), -1);
    EXPECT_EQ(grid->GetPointMask(nullptr), -1);
}

TEST_F(FlowScene, FieldsComeFromTheSceneFile) {
    auto* driver = engine->scene()->FindObject("Driver")->GetComponent<Test5>();
    // The file names objects, while the field holds a component: "Agent" resolves to the
    // FlowFieldAgent on that object.
    EXPECT_EQ(driver->agent.get(), engine->scene()->FindObject("Agent")->GetComponent<FlowFieldAgent>());
    EXPECT_EQ(driver->speed, 2.0f);
    EXPECT_TRUE(driver->agent->IsLookAt);
    auto* gate = engine->scene()->FindObject("Gate")->GetComponent<WallItem>();
    EXPECT_EQ(gate->wallType, WallItem::WallType::Pagoda);
    EXPECT_EQ(gate->doorBoom.get(), engine->scene()->FindObject("Door", true));
    auto* holder = engine->scene()->FindObject("Holder");
    EXPECT_EQ(holder->GetComponent<FlowFieldPathfindingShowEditor>()->Item.get(), engine->scene()->FindObject("Tile"));
    EXPECT_NE(holder->GetComponent<DynamicEnemy>(), nullptr);
    // The file sets only OutName for this component, so Grid shows its default.
    EXPECT_EQ(holder->GetComponent<NavMeshToTexture>()->Grid, Vector2(100, 100));
}

TEST_F(FlowScene, DriverSendsItsAgent) {
    Build(GridMap(8, 4));
    auto* driver = engine->scene()->FindObject("Driver")->GetComponent<Test5>();
    driver->Move();
    FlowFieldAgent* a = driver->agent.get();
    ASSERT_FALSE(a->IsEnd());
    EXPECT_TRUE(At(a->goalCell(), 5, 1));
    Walk(a, 600);
    EXPECT_TRUE(At(a->selfCell(), 5, 1));
    EXPECT_EQ(a->transform()->position(), Vector3(5, 0, 1));
    EXPECT_EQ(Mask(5, 1), -2);  // it stands on its goal
    // The start cell and the cells passed on the way have been released; only the one under the
    // agent is still reserved.
    EXPECT_EQ(grid->grid().ReservedCellCount(), 1);
}

TEST_F(FlowScene, OneCellRouteKeepsItsGoalUntilArrival) {
    Build(GridMap(6, 6));
    FlowFieldAgent* a = NewAgent(2, 2);
    a->SetMoveTarget({3, 0, 2}, 1.0f, 10, 10);
    // On a longer route the next cell has already been taken out of the list. Here the next cell
    // is also the goal, and it stays in the route until the agent gets there.
    ASSERT_EQ(a->route().size(), 1u);
    EXPECT_TRUE(At(a->nextCell(), 3, 2));
    EXPECT_EQ(a->route().front(), a->nextCell());
    EXPECT_EQ(Mask(2, 2), -2);
    EXPECT_EQ(Mask(3, 2), -2);
    a->myUpdate(0.5f);  // half way, at the plain speed of one cell per second
    EXPECT_NEAR(a->transform()->position().x, 2.5f, 1e-6f);
    EXPECT_EQ(a->route().size(), 1u);
    // Two updates of 0.5 s at speed 1 make exactly one cell. Arrival must be noticed when the
    // remaining distance is zero, not only when the agent overshoots.
    a->myUpdate(0.5f);  // arrives with no travel left over
    EXPECT_TRUE(a->IsEnd());
    EXPECT_TRUE(At(a->selfCell(), 3, 2));
    EXPECT_EQ(a->nextCell(), nullptr);
    EXPECT_EQ(Mask(2, 2), 0);  // the cell it came from is free again
    EXPECT_EQ(Mask(3, 2), -2);
}

TEST_F(FlowScene, DiagonalStepsTravelThePlainDistance) {
    Build(GridMap(6, 6));
    FlowFieldAgent* a = NewAgent(1, 1);
    a->SetMoveTarget({4, 0, 4}, 2.0f, 10, 10);
    ASSERT_TRUE(At(a->nextCell(), 2, 2));
    // Speed 2 for 0.5 s is 1 unit, less than the 1.41 to the centre of (2, 2), so the agent is
    // still between two cells.
    a->myUpdate(0.5f);  // one unit of travel along a diagonal of sqrt 2
    const Vector3 p = a->transform()->position();
    EXPECT_NEAR((p - Vector3(1, 0, 1)).magnitude(), 1.0f, 1e-5f);
    // This adds 1.5 sqrt 2 = 2.12 units, 3.12 in total. Cell (3, 3) is 2 sqrt 2 = 2.83 from the
    // start and (4, 4) is 4.24, so travel left over at (2, 2) has to carry on into the next step
    // within one update.
    a->myUpdate(std::sqrt(2.0f) * 1.5f / 2.0f);  // the rest of the way to (3, 3) and beyond
    EXPECT_TRUE(At(a->selfCell(), 3, 3)) << a->selfCell()->Index;
}

TEST_F(FlowScene, CrossingAgentReplansAroundAReservedCell) {
    Build(GridMap(7, 3));
    FlowFieldAgent* b = NewAgent(0, 1);
    b->SetMoveTarget({6, 0, 1}, 2.0f, 10, 10);
    ASSERT_TRUE(At(b->nextCell(), 1, 1));
    // From (0, 1) to (6, 1) are six steps; the next cell (1, 1) is already out of the route, which
    // leaves (2, 1) to (6, 1).
    ASSERT_EQ(b->route().size(), 5u);
    FlowFieldAgent* a = NewAgent(2, 0);
    a->SetMoveTarget({2, 0, 2}, 2.0f, 10, 10);
    ASSERT_TRUE(At(a->nextCell(), 2, 1));  // now the first cell of b's remaining route

    b->myUpdate(0.5f);  // reaches (1, 1) exactly and finds (2, 1) held
    EXPECT_TRUE(At(b->selfCell(), 1, 1));
    // The agent has a new route but no next cell: it waits out this update and picks its next cell
    // in the following one.
    EXPECT_EQ(b->nextCell(), nullptr);
    EXPECT_EQ(Cell(2, 1)->w, 3.0f * 16.0f);  // the search weighed the held cell three times
    for (const Point* p : b->route()) EXPECT_FALSE(At(p, 2, 1));
    EXPECT_EQ(Mask(0, 1), 0);
    EXPECT_EQ(Mask(1, 1), -2);
    b->myUpdate(kFrame);  // chooses again from the new route
    ASSERT_NE(b->nextCell(), nullptr);
    EXPECT_FALSE(At(b->nextCell(), 2, 1));
    // b crosses first; a, held up while b passes its goal, arrives after.
    Walk(b, 600);
    Walk(a, 600);
    EXPECT_TRUE(At(a->selfCell(), 2, 2));
    EXPECT_TRUE(At(b->selfCell(), 6, 1));
    // One cell for each agent, the goal it now stands on.
    EXPECT_EQ(grid->grid().ReservedCellCount(), 2);
}

TEST_F(FlowScene, DestroyedAgentFreesOnlyWhatItHolds) {
    GridMap m(8, 8);
    m.at(6, 6) = Tile::Wall;
    Build(m);
    FlowFieldAgent* keeper = NewAgent(5, 1);
    keeper->SetMoveTarget({5, 0, 1}, 1, 10, 10);  // stays on its own cell, holding it
    ASSERT_EQ(Mask(5, 1), -2);

    FlowFieldAgent* toWall = NewAgent(1, 1);
    // The goal is a wall, yet the agent still gets a route and sets off, so it is destroyed with a
    // goal it cannot reserve.
    toWall->SetMoveTarget({6, 0, 6}, 1, 10, 10);
    ASSERT_FALSE(toWall->IsEnd());
    toWall->myUpdate(0.3f);
    FlowFieldAgent* toKeeper = NewAgent(1, 4);
    toKeeper->SetMoveTarget({5, 0, 1}, 1, 10, 10);
    ASSERT_FALSE(toKeeper->IsEnd());
    // One cell for keeper, which stands still, and two for each walker: the cell it left and the
    // one it is heading for. Their goals are not counted, as a far goal is not reserved in
    // advance.
    EXPECT_EQ(grid->grid().ReservedCellCount(), 5);

    pf::Destroy(toWall->gameObject());
    pf::Destroy(toKeeper->gameObject());
    // The marks are read only after a step, so that the destroyed agents have let go of their
    // cells.
    Step();
    EXPECT_EQ(Mask(6, 6), -1);  // a wall goal stays a wall
    EXPECT_EQ(Mask(5, 1), -2);  // a goal held by another agent stays held
    EXPECT_EQ(grid->grid().ReservedCellCount(), 1);
}

TEST_F(FlowScene, RetargetReleasesTheOldCells) {
    Build(GridMap(10, 10));
    FlowFieldAgent* a = NewAgent(1, 1);
    a->SetMoveTarget({8, 0, 8}, 1, 10, 10);
    // At speed 1 the agent has covered 0.4 of the 1.41 to (2, 2), so the new target arrives while
    // it holds both (1, 1) and (2, 2).
    a->myUpdate(0.4f);
    a->SetMoveTarget({1, 0, 8}, 1, 10, 10);
    // Again two cells, the one it stands on and the first of the new route. A count of 3 would
    // mean that (2, 2) had been left behind.
    EXPECT_EQ(grid->grid().ReservedCellCount(), 2);
    EXPECT_EQ(Mask(2, 2), 0);
    a->SetMoveTarget({100, 0, 100}, 1, 10, 10);  // off the grid: no route and nothing held
    EXPECT_TRUE(a->IsEnd());
    EXPECT_EQ(grid->grid().ReservedCellCount(), 0);
}

TEST_F(FlowScene, AgentNeverReservesAWall) {
    GridMap m(6, 3);
    m.at(1, 1) = Tile::Wall;
    Build(m);
    FlowFieldAgent* a = NewAgent(1, 1);  // standing in a wall
    a->SetMoveTarget({4, 0, 1}, 2, 10, 10);
    // The start cell keeps its -1. Marking it as reserved would turn it into open ground when the
    // agent leaves and releases it.
    EXPECT_EQ(Mask(1, 1), -1);
    Walk(a, 600);
    EXPECT_TRUE(At(a->selfCell(), 4, 1));
    EXPECT_EQ(Mask(1, 1), -1);
    EXPECT_EQ(grid->grid().ReservedCellCount(), 1);
}

TEST_F(FlowScene, LookAtTurnsTowardsTheNextCell) {
    Build(GridMap(6, 6));
    FlowFieldAgent* a = NewAgent(1, 1);
    a->IsLookAt = true;
    a->SetMoveTarget({1, 0, 4}, 1, 10, 10);  // straight along +z: already facing it
    a->myUpdate(0.1f);
    // The identity rotation looks along +z, so walking that way must not turn the agent.
    EXPECT_LT(pf::Quaternion::Angle(a->transform()->rotation(), pf::Quaternion::identity()), 0.01f);
    a->SetMoveTarget({4, 0, 1}, 1, 10, 10);  // along +x: a quarter turn, a fraction per frame
    a->myUpdate(0.05f);
    const float first = pf::Quaternion::Angle(a->transform()->rotation(), pf::Quaternion::LookRotation({1, 0, 0}));
    // The turn starts near 90 degrees from +x. The bounds rule out both no turn at all and a snap
    // to the new direction.
    EXPECT_GT(first, 1.0f);
    EXPECT_LT(first, 89.0f);
    // 1.5 s at speed 1 takes the agent past its first cell, so by then it walks exactly along +x
    // and has had time to finish turning.
    for (int i = 0; i < 30; ++i) a->myUpdate(0.05f);
    EXPECT_LT(pf::Quaternion::Angle(a->transform()->rotation(), pf::Quaternion::LookRotation({1, 0, 0})), 1.0f);
}

TEST_F(FlowScene, RefreshMapBakesTheObstacleMarkers) {
    GridMap m(12, 12);
    m.at(0, 0) = Tile::Wall;
    m.at(11, 11) = Tile::Goal;
    Build(m);
    FlowFieldAgent* a = NewAgent(2, 2);
    a->SetMoveTarget({9, 0, 9}, 1, 10, 10);
    ASSERT_FALSE(a->IsEnd());

    // Without markers the picture is read again.
    grid->RefreshMap();
    EXPECT_EQ(Mask(0, 0), -1);
    EXPECT_TRUE(a->IsEnd());  // its cells went with the old grid
    // An update after the grid was rebuilt must do nothing. The masks checked below would show a
    // -2 if the agent still reserved a cell.
    a->myUpdate(kFrame);

    // The editor's Grid convention: half of Grid (0, 0) is cell (0, 0) under the object.
    GameObject* bombObject = GameObject::Create("Bomb");
    bombObject->transform()->SetPosition({5, 0, 5});
    bombObject->AddComponent<Bomb>()->CollisionRange = 1;
    grid->RefreshMap();
    auto* editor = gridObject->GetComponent<FlowFieldPathfindingEditor>();
    EXPECT_EQ(grid->Max, editor->MaxMask);
    EXPECT_GT(grid->Max, 100.0f);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y) {
            // The wall drawn in the picture stays, and a range of 1 around (5, 5) adds the square
            // from 4 to 6 on both axes. The drawn goal at (11, 11) counts as free ground.
            const bool wall = (x == 0 && y == 0) || (x >= 4 && x <= 6 && y >= 4 && y <= 6);
            EXPECT_EQ(Mask(x, y), wall ? -1 : 0) << x << "," << y;
        }
    EXPECT_EQ(grid->map->GetPixel(11, 11), pf::Color(0, 0, 0, 0));  // the baked field, goal included
    grid->RefreshMap();  // the baked map again, still read as a baked map
    // Reading a baked field as a drawn picture would lose this: there the wall at (5, 5) is the
    // colour (0, 0, 1, 0), and the goal is all zero.
    EXPECT_EQ(Mask(5, 5), -1);
    EXPECT_EQ(Mask(11, 11), 0);
}

TEST_F(FlowScene, EditorBakesAndStampsItsMarkers) {
    GridMap m(9, 9);
    m.at(4, 4) = Tile::Goal;
    Build(m);
    auto* editor = gridObject->GetComponent<FlowFieldPathfindingEditor>();
    editor->Init();
    EXPECT_EQ(editor->MaxMask, 100.0f);  // a bake that answers no texture leaves it
    GameObject* bombObject = GameObject::Create("Bomb");
    Bomb* bomb = bombObject->AddComponent<Bomb>();
    // Half of Grid is 4.5, so -3.5 + 4.5 = 1 on both axes.
    bombObject->transform()->SetPosition({-3.5f, 0, -3.5f});  // cell (1, 1) with Grid (9, 9)
    bomb->CollisionRange = 0;
    auto field = editor->GetNewPathfindingMap({bomb}, 1.0f, Vector2(9, 9), {});
    ASSERT_TRUE(field.has_value());
    // The wall colour. A range of 0 still covers the cell under the marker itself.
    EXPECT_EQ(field->GetPixel(1, 1), pf::Color(0, 0, 1, 0));
    EXPECT_GT(editor->MaxMask, 100.0f);
    std::optional<Point> cell = editor->WorldToPoint({-3.5f, 0, -3.5f}, 1.0f, Vector2(9, 9));
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->x, 1);
    EXPECT_EQ(cell->y, 1);
    // -30 + 4.5 is far below column 0, and a place off the map gives no cell instead of the
    // nearest one.
    EXPECT_FALSE(editor->WorldToPoint({-30, 0, 0}, 1.0f, Vector2(9, 9)).has_value());
    pf::LogCapture log;
    editor->Test();
    EXPECT_EQ(log.count("********************8"), 1);
    editor->map.reset();
    // Without a source picture there is nothing to stamp or bake, and the answer is empty.
    EXPECT_FALSE(editor->GetNewPathfindingMap({bomb}, 1.0f, Vector2(9, 9), {}).has_value());
}

TEST_F(FlowScene, MarkersAndTiles) {
    Build(GridMap(4, 4));
    GameObject* door = engine->scene()->FindObject("Door", true);
    auto* fence = engine->scene()->FindObject("Fence")->GetComponent<WallItem>();
    fence->transform()->SetPosition({1, 0, 1});
    fence->ShowBoom();  // no animator: nothing happens
    EXPECT_FALSE(door->activeSelf());
    auto* gate = engine->scene()->FindObject("Gate")->GetComponent<WallItem>();
    gate->transform()->SetPosition({3, 0, 4});
    // With an animator, ShowBoom starts the GatesBoom state, moves the door object to the gate's
    // own position and activates it.
    gate->ShowBoom();
    EXPECT_TRUE(gate->GetComponent<pf::Animator>()->GetCurrentAnimatorStateInfo().IsName("GatesBoom"));
    EXPECT_EQ(door->transform()->position(), Vector3(3, 0, 4));
    EXPECT_TRUE(door->activeSelf());

    auto* tile = engine->scene()->FindObject("Tile")->GetComponent<FlowShowItem>();
    auto* quad = engine->scene()->FindObject("Quad")->GetComponent<pf::MeshRenderer>();
    ASSERT_EQ(tile->Materials.size(), 2u);
    tile->Zhangaiwu();
    EXPECT_EQ(tile->Type, -1);
    EXPECT_EQ(quad->sharedMaterial(), tile->Materials[1]);
    tile->Mubiao();  // only two materials: the goal's is missing
    // Type changes even though the third material does not exist; the quad then keeps the material
    // it had.
    EXPECT_EQ(tile->Type, 0);
    EXPECT_EQ(quad->sharedMaterial(), tile->Materials[1]);
    tile->Xingzou();
    EXPECT_EQ(tile->Type, 1);
    EXPECT_EQ(quad->sharedMaterial(), tile->Materials[0]);

    Bomb* bomb = GameObject::Create("Bomb")->AddComponent<Bomb>();
    // 0.1 s is 6 frames: after 3 the wait is still running, and after 3 + 5 = 8 it is over.
    pf::TaskHandle wait = bomb->DelayBlast(0.1f);
    EXPECT_TRUE(wait.running());
    Step(3);
    EXPECT_TRUE(wait.running());
    Step(5);
    EXPECT_FALSE(wait.running());
}

// Many agents crossing, re-targeted and destroyed at random: every reserved cell is held by a live agent,
// no wall is ever reserved, and nothing stays reserved once they are all gone.
TEST_F(FlowScene, NoReservationOutlivesItsAgents) {
    GridMap m = gridmaps::RandomBlocks(32, 32, 0.2, 5);
    Build(m);
    const auto open = gridmaps::OpenCells(m, 9);
    // The fixed seed repeats the same sequence of draws, so a failure can be reproduced.
    std::mt19937 rng(3);
    std::uniform_int_distribution<size_t> pick(0, open.size() - 1);
    auto randomOpen = [&] {
        auto [x, y] = open[pick(rng)];
        return Vector3(static_cast<float>(x), 0, static_cast<float>(y));
    };
    // Handles read as null once their agent is destroyed. Entries are never removed from the list,
    // so raw pointers would dangle here.
    std::vector<pf::Handle<FlowFieldAgent>> agents;
    auto spawn = [&] {
        Vector3 p = randomOpen();
        FlowFieldAgent* a = NewAgent(static_cast<int>(p.x), static_cast<int>(p.z));
        a->SetMoveTarget(randomOpen(), 3.0f, 10, 10);
        agents.push_back(a);
    };
    for (int i = 0; i < 40; ++i) spawn();

    int arrivals = 0;
    for (int frame = 0; frame < 1800; ++frame) {
        for (auto& h : agents)
            if (FlowFieldAgent* a = h.get()) {
                a->myUpdate(kFrame);
                // IsEnd is also true when a target gave no route, so such agents are counted and
                // get another target as well.
                if (a->IsEnd()) {
                    ++arrivals;
                    a->SetMoveTarget(randomOpen(), 3.0f, 10, 10);
                }
            }
        if (frame % 7 == 0) {  // re-target one mid-route
            // pick draws a cell index, and the remainder turns it into a list index. The chosen
            // entry may belong to a destroyed agent and is then skipped.
            if (FlowFieldAgent* a = agents[pick(rng) % agents.size()].get()) a->SetMoveTarget(randomOpen(), 3.0f, 10, 10);
        }
        if (frame % 45 == 0) {  // destroy one and bring another
            if (FlowFieldAgent* a = agents[pick(rng) % agents.size()].get()) pf::Destroy(a->gameObject());
            spawn();
        }
        // The step comes before the check, so an agent destroyed in this frame has already given
        // up its cells when the marks are compared.
        Step();
        if (frame % 30 == 0) {
            std::set<const Point*> held;
            for (auto& h : agents)
                if (FlowFieldAgent* a = h.get())
                    for (const Point* p : a->heldCells()) held.insert(p);
            int reserved = 0;
            for (int x = 0; x < 32; ++x)
                for (int y = 0; y < 32; ++y) {
                    const int mask = Mask(x, y);
                    if (m.at(x, y) == Tile::Wall) {
                        ASSERT_EQ(mask, -1) << "frame " << frame << " wall " << x << "," << y;
                    }
                    if (mask == -2) {
                        ++reserved;
                        ASSERT_TRUE(held.count(Cell(x, y))) << "frame " << frame << " leaked " << x << "," << y;
                    }
                }
            // The loop showed that each reserved cell is held by a live agent; equal counts then
            // show the reverse, that no held cell lacks its mark.
            ASSERT_EQ(reserved, static_cast<int>(held.size())) << "frame " << frame;
        }
    }
    // Keeps the test from passing with agents that stand still: more routes must have ended than
    // the 40 agents it started with.
    EXPECT_GT(arrivals, 40);
    for (auto& h : agents)
        if (FlowFieldAgent* a = h.get()) pf::Destroy(a->gameObject());
    Step();
    EXPECT_EQ(grid->grid().ReservedCellCount(), 0);
}

TEST_F(FlowScene, AgentsOutliveTheirGrid) {
    Build(GridMap(8, 8));
    FlowFieldAgent* a = NewAgent(1, 1);
    a->SetMoveTarget({6, 0, 6}, 1, 10, 10);
    // The grid goes while the agent still holds cells on it. The agent's next update has to end
    // the route instead of using the old cells.
    pf::Destroy(gridObject);
    Step();
    a->myUpdate(kFrame);
    EXPECT_TRUE(a->IsEnd());
    a->SetMoveTarget({6, 0, 6}, 1, 10, 10);  // no grid in the scene any more
    EXPECT_TRUE(a->IsEnd());
    // Destroying the agent must also work when there is no grid left to release cells on.
    pf::Destroy(a->gameObject());
    Step();
}

TEST_F(FlowScene, NavigationDriverSendsItsAgent) {
    GameObject* ground = GameObject::Create("Ground");
    auto* box = ground->AddComponent<pf::BoxCollider>();
    box->size = Vector3(40, 1, 40);
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the agent walks.
    box->center = Vector3(0, -0.5f, 0);
    box->navWalkable = true;
    ASSERT_NE(pf::NavWorld::Get(), nullptr);
    // The mesh is baked here by hand, after the ground exists, and before the agent is created.
    pf::NavWorld::Get()->Bake(engine->scene());
    ASSERT_TRUE(pf::NavWorld::Get()->hasMesh());

    GameObject* walker = GameObject::Create("NavWalker");
    walker->transform()->SetPosition({5, 0, 5});
    auto* nav = walker->AddComponent<pf::NavMeshAgent>();
    auto* driver = walker->AddComponent<Test6>();
    driver->TrgetMovePos = Vector3(-8, 0, 6);
    Step();  // first frame: off to the origin
    EXPECT_LT(Vector3::Distance(nav->destination(), Vector3::zero()), 0.5f);
    driver->Move();
    EXPECT_LT(Vector3::Distance(nav->destination(), Vector3(-8, 0, 6)), 0.5f);
    // 240 frames are 4 s for about 13 units, so the agent has to average a little over 3 units a
    // second.
    Step(240);
    EXPECT_LT(Vector3::Distance(walker->transform()->position(), Vector3(-8, 0, 6)), 0.5f);

    // Without an agent the driver does nothing.
    GameObject* bare = GameObject::Create("Bare");
    bare->AddComponent<Test6>()->Move();
    Step();
}
