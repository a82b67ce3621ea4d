// The mesh cutter on generated UV spheres, and beside CGAL's clipping of the same welded mesh in the same run.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "battle/slicing/slicing_manage.h"
#include "bench/side_by_side.h"
#include "platform/random.h"
#include "tests/battle/slicing/mesh_shapes.h"

#if ARTILLERY_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

using pf::Vector3;
using Slicing::FastHull;
using Slicing::Placement;
using Slicing::Plane;
using Slicing::SlicingManage;
using Slicing::Task;

// segments x rings giving about 1k, 16k and 100k triangles: 2 * segments * (rings - 2).
std::shared_ptr<pf::Mesh> Sphere(int triangles) {
    if (triangles <= 1024) return shapes::UvSphere(32, 18);
    if (triangles <= 16384) return shapes::UvSphere(128, 66);
    return shapes::UvSphere(312, 162);
}

// Through the centre, slightly tilted so it does not run along a ring of vertices.
const Vector3 kNormal = Vector3{0.1f, 1.0f, 0.05f}.normalized();

// A heap in steady state keeps what old fragments gave back for new ones, rather than returning it to the system
// after every cut: the warm figures. The fresh-memory figure below measures the other extreme.
void KeepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

// Page faults taken by the calling thread so far (pages faulted in by madvise count too).
long ThreadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

size_t OutputBytes(const FastHull& h) {
    return h.vertices.capacity() * sizeof(Vector3) + h.uv.capacity() * sizeof(pf::Vector2) +
           h.indices.capacity() * sizeof(int) + h.tangents.capacity() * sizeof(pf::Vector4) +
           h.normals.capacity() * sizeof(Vector3);
}

// One plane, both halves capped, on a warm heap. The halves are released outside the timed part: in play the main
// thread does that much later.
void BM_CutSphere(benchmark::State& state) {
    KeepFreedMemory();
    const auto mesh = Sphere(static_cast<int>(state.range(0)));
    FastHull hull(mesh);
    const Plane plane(kNormal, Vector3::zero());
    size_t out = 0;
    const long before = ThreadFaults();  // over the whole loop, so no system call is timed
    for (auto _ : state) {
        auto a = std::make_unique<FastHull>(), b = std::make_unique<FastHull>();
        hull.Split(plane, *a, *b);
        benchmark::DoNotOptimize(a->indices.data());
        benchmark::DoNotOptimize(b->indices.data());
        out = a->indices.size() + b->indices.size();
        state.PauseTiming();
        a.reset();
        b.reset();
        state.ResumeTiming();
    }
    state.counters["tris_in"] = static_cast<double>(mesh->triangles.size() / 3);
    state.counters["tris_out"] = static_cast<double>(out / 3);
    state.counters["page_faults"] =
        static_cast<double>(ThreadFaults() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh->triangles.size() / 3));
}
BENCHMARK(BM_CutSphere)->Arg(1024)->Arg(16384)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Fresh memory, as for a cut on a worker whose heap has never been written: every list of 128 KB or more (glibc's
// default threshold, held fixed) is a mapping of its own, given back when freed, and the heap gives every free page
// back at once (no trim threshold, no top pad), so the next sample finds none resident; malloc_trim before each
// sample empties what is left. Then a new thread, started as SlicingManage::Split starts one, makes the cut. That
// thread times the cut alone, with the same clock as above (its start-up is in the 16-task wall figure), and counts
// the page faults it took: one for each 4 KB of output the cutter faults in as such, one for each 2 MB page of
// its pool (FreshPages), which it maps and unmaps within the cut. The source hull was built beforehand, as a
// task's is on the main thread.
void BM_CutSphereFreshWorker(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 0);
    mallopt(M_TOP_PAD, 0);
    const auto mesh = Sphere(static_cast<int>(state.range(0)));
    FastHull hull(mesh);
    const Plane plane(kNormal, Vector3::zero());
    long faults = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        double seconds = 0;
        std::thread worker([&] {
            auto a = std::make_unique<FastHull>(), b = std::make_unique<FastHull>();
            const long before = ThreadFaults();
            const auto t0 = std::chrono::steady_clock::now();
            hull.Split(plane, *a, *b);
            benchmark::DoNotOptimize(a->indices.data());
            benchmark::DoNotOptimize(b->indices.data());
            seconds = bench::Seconds(t0);
            faults += ThreadFaults() - before;
            bytes = OutputBytes(*a) + OutputBytes(*b);
        });
        worker.join();
        state.SetIterationTime(seconds);
    }
    mallopt(M_TOP_PAD, 128 * 1024);
    KeepFreedMemory();
    state.counters["page_faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
    state.counters["output_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_CutSphereFreshWorker)->Arg(1024)->Arg(16384)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The system's share of a fresh cut: faulting in as many fresh pages as that cut's output, in one call, with
// nothing written. As 4 KB pages no cut on fresh memory could be faster than this on the same machine; the
// cutter takes most of its output as 2 MB pages instead (FreshPages), whose share is the second figure.
void FaultInPagesOfACut(benchmark::State& state, size_t page) {
    const auto mesh = Sphere(static_cast<int>(state.range(0)));
    FastHull hull(mesh), a, b;
    hull.Split(Plane(kNormal, Vector3::zero()), a, b);
    const size_t bytes = OutputBytes(a) + OutputBytes(b);
    const size_t length = (bytes + page - 1) / page * page;
    for (auto _ : state) {
        // One page more than needed, so the run can start on a page boundary of its size.
        char* const at = static_cast<char*>(
            mmap(nullptr, length + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (at == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        char* const from = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(at) + page - 1) & ~(page - 1));
        const auto t0 = std::chrono::steady_clock::now();
        if (page > 4096) madvise(from, length, MADV_HUGEPAGE);
        madvise(from, length, 23);  // MADV_POPULATE_WRITE, as the cutter asks for its output
        const double seconds = bench::Seconds(t0);
        munmap(at, length + page);
        state.SetIterationTime(seconds);
    }
    state.counters["output_kb"] = static_cast<double>(bytes) / 1024.0;
}
void BM_FreshPagesOfACut(benchmark::State& state) { FaultInPagesOfACut(state, 4096); }
void BM_FreshHugePagesOfACut(benchmark::State& state) { FaultInPagesOfACut(state, 2 * 1024 * 1024); }
BENCHMARK(BM_FreshPagesOfACut)->Arg(16384)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreshHugePagesOfACut)->Arg(16384)->UseManualTime()->Unit(benchmark::kMicrosecond);

std::shared_ptr<Task> ThreePlaneTask(const std::shared_ptr<pf::Mesh>& mesh) {
    return std::make_shared<Task>(mesh, Placement{}, Vector3{0.05f, -0.02f, 0.03f}, 3);
}

void BM_TaskThreeRandomPlanes(benchmark::State& state) {
    KeepFreedMemory();
    const auto mesh = Sphere(16384);
    pf::Random::InitState(5);
    size_t fragments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto task = ThreePlaneTask(mesh);
        state.ResumeTiming();
        SlicingManage::Run(*task);
        fragments = task->CompleteHull.size();
        benchmark::DoNotOptimize(task->CompleteHull.data());
        state.PauseTiming();
        task.reset();
        state.ResumeTiming();
    }
    state.counters["fragments"] = static_cast<double>(fragments);
}
BENCHMARK(BM_TaskThreeRandomPlanes)->Unit(benchmark::kMillisecond);

// The main thread's share once a task is done: one engine mesh per fragment.
void BM_FragmentMeshes(benchmark::State& state) {
    const auto mesh = Sphere(16384);
    pf::Random::InitState(5);
    for (auto _ : state) {
        state.PauseTiming();
        auto task = ThreePlaneTask(mesh);
        SlicingManage::Run(*task);
        state.ResumeTiming();
        benchmark::DoNotOptimize(task->FragmentMeshes().size());
        state.PauseTiming();
        task.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FragmentMeshes)->Unit(benchmark::kMicrosecond);

// Wall time from starting the workers to the last one handed back, thread start-up included.
void BM_ConcurrentTasks(benchmark::State& state) {
    KeepFreedMemory();
    const auto mesh = Sphere(16384);
    const int count = static_cast<int>(state.range(0));
    SlicingManage& manage = SlicingManage::Instance();
    pf::Random::InitState(9);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::shared_ptr<Task>> tasks;
        for (int k = 0; k < count; ++k) tasks.push_back(ThreePlaneTask(mesh));
        state.ResumeTiming();
        for (auto& t : tasks) manage.Split(t);
        size_t done = 0;
        while (!manage.tasks.empty()) {
            done += manage.Poll().size();
            std::this_thread::yield();
        }
        if (done != tasks.size()) state.SkipWithError("a task did not complete");
        state.PauseTiming();
        tasks.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConcurrentTasks)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

#if ARTILLERY_HAVE_CGAL
namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;

// CGAL needs a connected surface: weld the seams and poles of the game mesh first.
SurfaceMesh Welded(const pf::Mesh& mesh) {
    int count = 0;
    const std::vector<int> id = shapes::Weld(mesh.vertices, 1e-5f, &count);
    SurfaceMesh sm;
    std::vector<SurfaceMesh::Vertex_index> vertex(count);
    std::vector<bool> made(count, false);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (made[id[i]]) continue;
        const Vector3 p = mesh.vertices[i];
        vertex[id[i]] = sm.add_vertex(Kernel::Point_3(p.x, p.y, p.z));
        made[id[i]] = true;
    }
    // Same numeric winding: (b - a) x (c - a) points out, which CGAL reads as outward.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = id[mesh.triangles[t]], b = id[mesh.triangles[t + 1]], c = id[mesh.triangles[t + 2]];
        if (a == b || b == c || c == a) continue;
        sm.add_face(vertex[a], vertex[b], vertex[c]);
    }
    return sm;
}

// The same cut both ways, timed over the same span: from the intact mesh (kept for further cuts) to both capped
// halves, every output allocation included; releasing the halves stays outside the clock for both. CGAL clips in
// place, so its span starts with the two copies of the intact mesh it clips. Both run on a warm heap, alternating
// which goes first; the cutter also carries texture coordinates, normals and tangents, which CGAL's mesh has not.
void BM_CutterBesideCgal(benchmark::State& state) {
    KeepFreedMemory();
    const auto mesh = Sphere(static_cast<int>(state.range(0)));
    FastHull hull(mesh);
    const Plane plane(kNormal, Vector3::zero());
    const SurfaceMesh source = Welded(*mesh);
    if (!CGAL::is_closed(source) || PMP::volume(source) <= 0) {
        state.SkipWithError("welded sphere is not a closed, outward mesh");
        return;
    }
    const Kernel::Plane_3 cgalPlane(Kernel::Point_3(0, 0, 0), Kernel::Vector_3(kNormal.x, kNormal.y, kNormal.z));
    double volume = 0;
    size_t cutterTris = 0;
    auto cutter = [&] {
        auto a = std::make_unique<FastHull>(), b = std::make_unique<FastHull>();
        const auto t0 = std::chrono::steady_clock::now();
        hull.Split(plane, *a, *b);
        benchmark::DoNotOptimize(a->indices.data());
        benchmark::DoNotOptimize(b->indices.data());
        const double s = bench::Seconds(t0);
        cutterTris = (a->indices.size() + b->indices.size()) / 3;
        return s;
    };
    auto cgal = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        SurfaceMesh below = source, above = source;
        // clip keeps the side opposite the normal; the opposite plane gives the other half.
        PMP::clip(below, cgalPlane, CGAL::parameters::clip_volume(true));
        PMP::clip(above, cgalPlane.opposite(), CGAL::parameters::clip_volume(true));
        benchmark::DoNotOptimize(below.number_of_faces() + above.number_of_faces());
        const double s = bench::Seconds(t0);
        volume = PMP::volume(below) + PMP::volume(above);
        return s;
    };
    bench::SideBySide(state, "cutter", cutter, "cgal", cgal);
    state.counters["tris_in"] = static_cast<double>(mesh->triangles.size() / 3);
    state.counters["cutter_tris_out"] = static_cast<double>(cutterTris);
    state.counters["cgal_volume_ratio"] = volume / PMP::volume(source);
}
// Enough samples for a steady median of both sides (CGAL takes about 50 ms a cut of the middle sphere).
BENCHMARK(BM_CutterBesideCgal)->Arg(1024)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutterBesideCgal)->Arg(16384)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutterBesideCgal)->Arg(100000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
