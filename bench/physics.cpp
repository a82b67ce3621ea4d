// Physics: one fixed step, a ray and a sphere overlap, in a level of 200 static colliders and 50 bodies.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/empty_scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

// 200 static colliders and 50 bodies on an empty scene.
class Level {
public:
    // The fixed seed 7 gives each benchmark the same layout, whichever way dynamicBodies is set,
    // since the flag draws no number. Adding, removing or reordering a draw changes the positions
    // and sizes after it, and so the figures.
    explicit Level(bool dynamicBodies) : scene_("physics"), rng_(7) {
        std::uniform_real_distribution<float> pos(-50.0f, 50.0f), size(1.0f, 4.0f);
        GameObject* ground = GameObject::Create("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0; houses stand on it by
        // the same rule, as one 3 high is centred at 1.5. Ground and 199 houses make the 200
        // static colliders.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {120, 1, 120};
        for (int i = 0; i < 199; ++i) {
            GameObject* g = GameObject::Create("House");
            const float h = size(rng_);
            g->transform()->SetPosition({pos(rng_), h * 0.5f, pos(rng_)});
            g->AddComponent<BoxCollider>()->size = {size(rng_), h, size(rng_)};
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* g = GameObject::Create("Unit");
            // The factor 0.3 narrows the spread from 50 to 15 either side of the centre, and i % 5
            // staggers the starting heights from 1 to 5.
            g->transform()->SetPosition({pos(rng_) * 0.3f, 1.0f + static_cast<float>(i % 5), pos(rng_) * 0.3f});
            if (i % 2) g->AddComponent<SphereCollider>()->radius = 0.5f;
            else g->AddComponent<BoxCollider>();
            auto* rb = g->AddComponent<Rigidbody>();
            rb->isKinematic = !dynamicBodies;
            bodies_.push_back(rb);
        }
        world_ = scene_.engine().module<PhysicsWorld>();
        // Done here so that this first sync falls outside the callers' timed loops.
        world_->Sync(true);
    }
    // Throws every dynamic body up again so the step has moving bodies to solve.
    void Stir() {
        std::uniform_real_distribution<float> push(-3.0f, 3.0f);
        // The upward part stays between 1 and 7, so no body is thrown downwards.
        for (Rigidbody* rb : bodies_) rb->SetVelocity({push(rng_), 4.0f + push(rng_), push(rng_)});
    }
    // Walks every kinematic body a little, as units moved by their agents.
    void Walk(int frame) {
        for (size_t i = 0; i < bodies_.size(); ++i) {
            // Bodies share one circle of radius 20, each one radian on from the last; a frame
            // turns them 0.01 radian, about 0.2 units of travel.
            const float a = 0.01f * static_cast<float>(frame) + static_cast<float>(i);
            bodies_[i]->transform()->SetPosition({std::cos(a) * 20.0f, 0.5f, std::sin(a) * 20.0f});
        }
    }
    PhysicsWorld* world() { return world_; }
    std::mt19937& rng() { return rng_; }

private:
    // Declared first, so the scene exists before the constructor body creates objects in it and
    // outlives the plain pointers below, which own nothing.
    bench::EmptyScene scene_;
    PhysicsWorld* world_ = nullptr;
    std::vector<Rigidbody*> bodies_;
    std::mt19937 rng_;
};

void BM_StepDynamicBodies(benchmark::State& state) {
    Level level(true);
    level.Stir();
    int n = 0;
    for (auto _ : state) {
        level.world()->FixedStep(0.02f);
        // 50 steps of 0.02 make one simulated second between throws; the throw itself is kept off
        // the clock.
        if (++n % 50 == 0) {
            state.PauseTiming();
            level.Stir();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StepDynamicBodies)->Unit(benchmark::kMicrosecond);

void BM_StepKinematicBodiesMovedByTransforms(benchmark::State& state) {
    Level level(false);
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.Walk(++frame);
        state.ResumeTiming();
        level.world()->FixedStep(0.02f);
    }
}
BENCHMARK(BM_StepKinematicBodiesMovedByTransforms)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Level level(true);
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f), dir(-1.0f, 1.0f);
    std::vector<std::pair<Vector3, Vector3>> rays;
    // Drawn before the loop so random numbers are not timed. The fixed -0.05 tilts each ray
    // slightly down and keeps its direction from being zero.
    for (int i = 0; i < 256; ++i) rays.push_back({{pos(level.rng()), 1.0f, pos(level.rng())}, {dir(level.rng()), -0.05f, dir(level.rng())}});
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        // 256 is a power of two, so the mask wraps the index: query 256 takes ray 0 again.
        const auto& r = rays[i++ & 255];
        hits += Physics::Raycast(r.first, r.second, hit, 30.0f, Physics::DefaultRaycastLayers);
    }
    // i has counted the queries, so 300 hits in 1000 give 0.3; the max avoids dividing by zero.
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_Raycast);

// The same ray after 50 bodies moved: the query first brings the world to the transforms.
void BM_RaycastAfter50BodiesMoved(benchmark::State& state) {
    Level level(false);
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f), dir(-1.0f, 1.0f);
    std::vector<std::pair<Vector3, Vector3>> rays;
    // The generator has made the same draws as in BM_Raycast by this point, so these are the same
    // 256 rays.
    for (int i = 0; i < 256; ++i) rays.push_back({{pos(level.rng()), 1.0f, pos(level.rng())}, {dir(level.rng()), -0.05f, dir(level.rng())}});
    size_t i = 0;
    RaycastHit hit;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.Walk(++frame);
        state.ResumeTiming();
        const auto& r = rays[i++ & 255];
        benchmark::DoNotOptimize(Physics::Raycast(r.first, r.second, hit, 30.0f, Physics::DefaultRaycastLayers));
    }
}
BENCHMARK(BM_RaycastAfter50BodiesMoved)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
    Level level(true);
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f);
    std::vector<Vector3> centres;
    for (int i = 0; i < 256; ++i) centres.push_back({pos(level.rng()), 1.0f, pos(level.rng())});
    size_t i = 0, found = 0;
    for (auto _ : state) {
        // The mask has every bit set except bit 6.
        auto cs = Physics::OverlapSphere(centres[i++ & 255], 5.0f, ~(1u << 6));
        found += cs.size();
        benchmark::DoNotOptimize(cs.data());
    }
    // An average per query, which can exceed 1, unlike the hit share of the rays.
    state.counters["colliders found"] = static_cast<double>(found) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_OverlapSphere);

}  // namespace

BENCHMARK_MAIN();
