// Cuts under a fixed time step come back on a fixed frame, however long their worker takes; in a window
// (a real clock) nothing waits for them.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "battle/slicing/slicing_manage.h"
#include "platform/engine.h"
#include "tests/battle/slicing/mesh_shapes.h"
#include "tests/support/script_play.h"
#include "tests/support/temp_dir.h"

using pf::Vector2;
using pf::Vector3;
using pf::Vector4;
using Slicing::Placement;
using Slicing::SlicingManage;
using Slicing::Task;

namespace {

// Holds the worker inside its cut (the cap's coordinates) until released, or for at most `limit`.
class HeldMapper : public UvMapper {
public:
    explicit HeldMapper(std::chrono::milliseconds limit) : limit_(limit) {}
    void Release() { released_.store(true); }
    void Map(const std::vector<Vector3>& points, Vector3 normal, std::vector<Vector4>& tangentsA,
             std::vector<Vector4>& tangentsB, std::vector<Vector2>& uvA, std::vector<Vector2>& uvB) const override {
        const auto end = std::chrono::steady_clock::now() + limit_;
        while (!released_.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        WorldUvMapper({1, 1}).Map(points, normal, tangentsA, tangentsB, uvA, uvB);
    }

private:
    std::chrono::milliseconds limit_;
    mutable std::atomic<bool> released_{false};
};

std::shared_ptr<Task> HeldCut(const std::shared_ptr<HeldMapper>& mapper) {
    // The task's mapper reaches the halves the first plane makes: the second plane's caps use it.
    auto task = std::make_shared<Task>(shapes::Cube(), Placement{}, std::vector<Vector3>{{0, 1, 0}, {1, 0, 0}},
                                       Vector3{});
    task->uvMapper = mapper;
    return task;
}

// The first frame whose start sees the task ready, stepping at most `frames` frames of an empty engine.
int FrameReady(pf::Engine& engine, const Task& task, int frames) {
    for (int f = 0; f < frames; ++f) {
        if (task.Ready()) return f;
        engine.Step(1.0f / 60);
    }
    return task.Ready() ? frames : -1;
}

}  // namespace

TEST(SlicingFrames, AFixedStepTakesACutBackOnTheSecondFrameHoweverLongItRuns) {
    pf::Engine engine;  // no real clock: the fixed step of a headless run
    ASSERT_TRUE(engine.fixedStep());
    for (int holdMs : {0, 300}) {
        SCOPED_TRACE(holdMs);
        auto mapper = std::make_shared<HeldMapper>(std::chrono::milliseconds(holdMs));
        auto task = HeldCut(mapper);
        SlicingManage::Instance().Split(task);
        // Split between frames: the first frame's poll only notes it, the second waits for it.
        EXPECT_EQ(FrameReady(engine, *task, 10), 2);
        EXPECT_EQ(task->CompleteHull.size(), 4u);
    }
    EXPECT_TRUE(SlicingManage::Instance().tasks.empty());
}

TEST(SlicingFrames, AWindowNeverWaitsForACut) {
    pf::EngineOptions o;
    o.realClock = [] { return 0.0; };
    pf::Engine engine(o);
    ASSERT_FALSE(engine.fixedStep());
    auto mapper = std::make_shared<HeldMapper>(std::chrono::seconds(60));
    auto task = HeldCut(mapper);
    SlicingManage::Instance().Split(task);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(FrameReady(engine, *task, 5), -1) << "still cutting: the frames went on without it";
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
    mapper->Release();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!task->Ready() && std::chrono::steady_clock::now() < limit) {
        engine.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(task->Ready());
    engine.Step(1.0f / 60);
    EXPECT_TRUE(SlicingManage::Instance().tasks.empty());
}

namespace {

// Every thread of the run on one processor, as on a busy machine: a cut's worker waits its turn behind the
// main thread's frames. Threads made meanwhile inherit it; the old set comes back at the end.
class OneProcessor {
public:
    OneProcessor() {
        sched_getaffinity(0, sizeof(old_), &old_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof(one), &one);
    }
    ~OneProcessor() { sched_setaffinity(0, sizeof(old_), &old_); }

private:
    cpu_set_t old_{};
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SlicingFramesLv3 : public testing_support::ScriptPlayTest {};

}  // namespace

// Lv3 cuts its brick wall at the start and bursts its crates at 5 s. Played by the same script again and
// again, headless, its event log is the same to the byte, the wall's pieces included.
TEST_F(SlicingFramesLv3, TheSameScriptGivesTheSameLogEveryRun) {
    const std::string script =
        "at 0.5 aim Soldier_2\n"
        "fire\n"
        "aim Soldier_3\n"
        "fire\n"
        "+2 quit\n";
    testing_support::TempDir dir;
    OneProcessor pinned;
    std::vector<std::string> logs;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        StartScene::ResetRun();
        Constant::ResetForTests();
        pf::RunSettings s = testing_support::ScriptRun("Lv3", script, 60);
        s.eventsFile = dir.path() + "/run" + std::to_string(run) + ".jsonl";
        const testing_support::Played p = testing_support::PlayToEnd(s);
        ASSERT_EQ(p.status, 0) << p.failure;
        ASSERT_EQ(p.count("fragments", "owner", "BrickWall_1"), 1) << "the wall's pieces take its place";
        EXPECT_EQ(p.count("fragments", "effect", "BlowUp"), 2) << "both crates burst";
        logs.push_back(ReadAll(s.eventsFile));
        ASSERT_FALSE(logs.back().empty());
    }
    EXPECT_EQ(logs[1], logs[0]);
    EXPECT_EQ(logs[2], logs[0]);
}
