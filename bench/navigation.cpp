// Navigation: baking a 200 x 200 level with 30 blockers (and reading it back from the cache), and one crowd
// update of 50 walking agents.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/empty_scene.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_world.h"
#include "platform/physics/collider.h"

using namespace pf;

namespace {

class Level {
public:
    // cached: baked meshes are kept in the level's own cache folder, as the game keeps them in its data folder.
    explicit Level(bool cached = false) : scene_("nav", cached), rng_(11) {
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        auto* g = ground->AddComponent<BoxCollider>();
        g->size = {200, 1, 200};
        g->navWalkable = true;
        std::uniform_real_distribution<float> pos(-90.0f, 90.0f), size(2.0f, 10.0f), yaw(0.0f, 90.0f);
        for (int i = 0; i < 30; ++i) {
            GameObject* house = GameObject::Create("House");
            const float h = size(rng_);
            house->transform()->SetPosition({pos(rng_), h * 0.5f, pos(rng_)});
            house->transform()->SetEulerAngles({0, yaw(rng_), 0});
            auto* b = house->AddComponent<BoxCollider>();
            b->size = {size(rng_), h, size(rng_)};
            b->navBlocker = true;
        }
        world_ = scene_.engine().module<NavWorld>();
    }
    Vector3 RandomPoint() {
        std::uniform_real_distribution<float> pos(-90.0f, 90.0f);
        return {pos(rng_), 0.0f, pos(rng_)};
    }
    NavWorld* world() { return world_; }
    Engine& engine() { return scene_.engine(); }

private:
    bench::EmptyScene scene_;
    NavWorld* world_ = nullptr;
    std::mt19937 rng_;
};

void BM_BakeLevel200x200With30Blockers(benchmark::State& state) {
    Level level;
    for (auto _ : state) NavMesh::Bake();
    if (!NavMesh::exists()) state.SkipWithError("no mesh");
}
BENCHMARK(BM_BakeLevel200x200With30Blockers)->Unit(benchmark::kMillisecond);

// The same level once its mesh is in the cache: read back and checked instead of baked.
void BM_BakeLevel200x200With30BlockersFromCache(benchmark::State& state) {
    Level level(true);
    NavMesh::Bake();  // the first bake fills the cache
    for (auto _ : state) NavMesh::Bake();
    if (!NavMesh::exists()) state.SkipWithError("no mesh");
}
BENCHMARK(BM_BakeLevel200x200With30BlockersFromCache)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate50Agents(benchmark::State& state) {
    Level level;
    NavMesh::Bake();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 50; ++i) {
        GameObject* g = GameObject::Create("Walker");
        g->transform()->SetPosition(level.RandomPoint());
        auto* a = g->AddComponent<NavMeshAgent>();
        a->speed = 5.0f;
        a->autoBraking = false;
        agents.push_back(a);
    }
    for (NavMeshAgent* a : agents) a->SetDestination(level.RandomPoint());
    for (int i = 0; i < 30; ++i) level.world()->Update(1.0f / 60.0f);  // paths found, everyone walking
    int frame = 0;
    for (auto _ : state) {
        level.world()->Update(1.0f / 60.0f);
        if (++frame % 30 == 0) {
            state.PauseTiming();
            for (NavMeshAgent* a : agents)
                if (!a->hasPath() && !a->pathPending()) a->SetDestination(level.RandomPoint());
            state.ResumeTiming();
        }
    }
    int walking = 0;
    for (NavMeshAgent* a : agents) walking += a->velocity().magnitude() > 0.1f;
    state.counters["walking at the end"] = walking;
}
BENCHMARK(BM_CrowdUpdate50Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
