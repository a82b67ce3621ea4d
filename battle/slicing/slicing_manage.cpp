#include "battle/slicing/slicing_manage.h"

#include <deque>
#include <exception>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace Slicing {

namespace {

// A half with no area (all of its triangles collapsed onto the plane) would be an empty fragment.
bool Keep(const FastHull& hull) { return hull.vertices.size() > 2 && hull.HasArea(); }

}  // namespace

SlicingManage& SlicingManage::Instance() {
    static SlicingManage instance;
    return instance;
}

void SlicingManage::Split(std::shared_ptr<Task> task) {
    if (!task) return;
    task->started_ = true;
    const pf::Engine* engine = pf::Engine::current();
    task->held_ = engine && engine->fixedStep();
    try {
        // The worker co-owns its task: readers may drop theirs, and scenes may end, while it runs.
        std::thread([task] { Work(task); }).detach();
    } catch (const std::exception& e) {
        pf::LogError(std::string("Mesh cutter: cannot start a worker: ") + e.what());
        task->finished_.store(true, std::memory_order_release);
    }
    tasks.push_back(std::move(task));
}

void SlicingManage::Work(const std::shared_ptr<Task>& task) {
    try {
        Run(*task);
    } catch (const std::exception& e) {
        pf::LogError(std::string("Mesh cutter: cut failed: ") + e.what());
    } catch (...) {
        pf::LogError("Mesh cutter: cut failed");
    }
    task->finished_.store(true, std::memory_order_release);
    task->finished_.notify_all();
}

void SlicingManage::Run(Task& task) {
    task.Hull.IsFillCut = task.IsFillCut;
    std::deque<FastHull> work;
    auto cut = [&task, &work](FastHull& hull, const Plane& plane) {
        FastHull a, b;
        a.IsFillCut = b.IsFillCut = task.IsFillCut;
        a.uvMapper = b.uvMapper = task.uvMapper;
        hull.Split(plane, a, b);
        if (Keep(a)) work.push_back(std::move(a));
        if (Keep(b)) work.push_back(std::move(b));
    };
    if (task.planes.empty()) {
        work.push_back(task.Hull);
    } else {
        // The first plane cuts the source hull in place; no copy of it is needed.
        cut(task.Hull, task.planes[0]);
        for (size_t p = 1; p < task.planes.size(); ++p) {
            for (size_t n = work.size(); n > 0; --n) {
                cut(work.front(), task.planes[p]);
                work.pop_front();
            }
        }
    }
    for (FastHull& hull : work) hull.BoundsSize();
    task.CompleteHull.assign(std::make_move_iterator(work.begin()), std::make_move_iterator(work.end()));
    task.IsComplete.store(true, std::memory_order_release);
}

std::vector<SlicingManage::Finished> SlicingManage::Poll() {
    std::vector<Finished> finished;
    for (auto it = tasks.begin(); it != tasks.end();) {
        Task& task = **it;
        if (task.held_ && !task.abandoned_) {
            if (!task.polled_) {
                task.polled_ = true;  // started this frame: it comes back at the next poll
                ++it;
                continue;
            }
            task.finished_.wait(false, std::memory_order_acquire);
            task.held_ = false;
        }
        if (!task.finished_.load(std::memory_order_acquire)) {
            ++it;
            continue;
        }
        if (task.Ready() && !task.abandoned_) {
            auto meshes = task.FragmentMeshes();
            finished.push_back({*it, std::move(meshes)});
        }
        it = tasks.erase(it);
    }
    return finished;
}

}  // namespace Slicing
