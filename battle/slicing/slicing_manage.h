// Runs cutting tasks, each on its own worker thread, and hands finished ones back to the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "battle/slicing/task.h"

namespace Slicing {

class SlicingManage {
public:
    // Created on first use, kept for the whole run.
    static SlicingManage& Instance();

    struct Finished {
        std::shared_ptr<Task> task;
        std::vector<std::shared_ptr<pf::Mesh>> meshes;  // one per fragment of task->CompleteHull, in order
    };

    std::vector<std::thread> threads;            // stays empty: workers are detached, never joined
    std::vector<std::shared_ptr<Task>> tasks;    // tasks whose worker the main thread has not yet seen end
    std::atomic<int> hugePageCuts{0};            // workers' cuts holding a pool of huge pages (FreshPages)

    // Starts one new worker for the task and returns at once; an absent task is ignored. Main thread.
    void Split(std::shared_ptr<Task> task);
    // Once a frame on the main thread: every task whose worker has ended leaves `tasks`; those that completed
    // and were not abandoned come back here with their fragment meshes built. Under the engine's fixed step a
    // task comes back at the second Poll after its Split, which waits for its worker if need be: the same
    // script then gives the same frames. Otherwise (a window) nothing waits.
    std::vector<Finished> Poll();
    // The worker body: cuts the task's hull by each plane in turn, then publishes the fragments.
    static void Run(Task& task);
    bool Coplane(const FastHull& hull) const { return false; }

private:
    SlicingManage() = default;
    static void Work(const std::shared_ptr<Task>& task);
};

}  // namespace Slicing
