// One cutting job: a copy of an object's mesh data and the planes to cut it by, in its local space.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "battle/slicing/fast_hull.h"
#include "battle/slicing/plane.h"
#include "platform/mesh.h"

namespace Slicing {

class Task {
public:
    std::vector<Plane> planes;             // local space of the source object
    std::atomic<bool> IsComplete{false};   // written with release by the worker; read it with acquire (Ready)
    FastHull Hull;                         // the source mesh's data, copied when the task is built
    std::shared_ptr<UvMapper> uvMapper;    // given to every hull the cut makes; none by default
    bool IsFillCut = true;                 // given to every hull the cut makes
    pf::Vector3 TatteredPos;               // local Point of the last plane (normals-and-one-point form only)
    std::vector<FastHull> CompleteHull;    // the fragments, written by the worker

    // Each takes the source object's own mesh instance and its placement; planes are given in world space.
    // The random normals are drawn here, on the main thread.
    Task(std::shared_ptr<pf::Mesh> mesh, const Placement& placement, const std::vector<pf::Vector3>& points, int cuts);
    Task(std::shared_ptr<pf::Mesh> mesh, const Placement& placement, pf::Vector3 point, int cuts);
    Task(std::shared_ptr<pf::Mesh> mesh, const Placement& placement, const std::vector<pf::Vector3>& normals,
         const std::vector<pf::Vector3>& points);
    Task(std::shared_ptr<pf::Mesh> mesh, const Placement& placement, const std::vector<pf::Vector3>& normals,
         pf::Vector3 point);
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Some vertex lies strictly closer than range to point.
    static bool Check(const FastHull& hull, pf::Vector3 point, float range);

    // The cut has finished and its fragments may be read (acquire). Under a fixed time step a started task reads
    // as finished only once the manager has handed it back, so the frame it shows up in never depends on timing.
    bool Ready() const { return IsComplete.load(std::memory_order_acquire) && !held_; }
    // The mesh data of MakeFragmentObjects: one engine mesh per fragment, in order, built on first request.
    // Main thread only, and only once Ready(); empty before.
    std::vector<std::shared_ptr<pf::Mesh>> FragmentMeshes();
    // Empties the fragments and planes. On a task still being cut it only marks it abandoned: the worker owns
    // those lists until it ends, and the manager then drops the task unread.
    void Destroy();

private:
    friend class SlicingManage;
    Task(std::shared_ptr<pf::Mesh> mesh, std::vector<Plane> worldPlanes, const Placement& placement);

    std::atomic<bool> finished_{false};  // the worker has ended, with or without a result
    bool started_ = false;               // main thread only
    bool abandoned_ = false;             // main thread only
    bool held_ = false;                  // main thread only: started in a fixed-step run, not handed back yet
    bool polled_ = false;                // main thread only: a Poll has passed since it started
};

}  // namespace Slicing
