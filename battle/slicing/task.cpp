/*
 * Builds a cutting job and turns its results into engine meshes. Each public constructor makes
 * world-space planes, from random normals or given ones, and delegates to the private constructor,
 * which moves them into the object's local space. SlicingManage's worker then fills CompleteHull,
 * which FragmentMeshes reads once Ready() holds and Destroy empties.
 */
#include "battle/slicing/task.h"

#include <cmath>

#include "platform/random.h"

namespace Slicing {

using pf::Vector3;

namespace {

// Uniform height and uniform angle spread directions evenly over the sphere, as slices of equal
// height have equal area. A z of 0.6 gives a ring of radius 0.8.
Vector3 RandomOnUnitSphere() {
    const float z = pf::Random::Range(-1.0f, 1.0f);
    const float angle = pf::Random::Range(0.0f, 2.0f * pf::Mathf::PI);
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return Vector3{r * std::cos(angle), r * std::sin(angle), z}.normalized();
}

// Two points with three cuts give six planes, and so at most 2^6 = 64 fragments, since a plane can
// split every piece made before it.
std::vector<Plane> RandomPlanes(const std::vector<Vector3>& points, int cuts) {
    std::vector<Plane> planes;
    for (const Vector3& p : points)
        for (int k = 0; k < cuts; ++k) planes.emplace_back(RandomOnUnitSphere(), p);
    return planes;
}

std::vector<Plane> PlanesThrough(const std::vector<Vector3>& normals, const std::vector<Vector3>& points) {
    std::vector<Plane> planes;
    // Stops at the shorter list rather than reading past the points.
    for (size_t i = 0; i < normals.size() && i < points.size(); ++i) planes.emplace_back(normals[i], points[i]);
    return planes;
}

}  // namespace

Task::Task(std::shared_ptr<pf::Mesh> mesh, std::vector<Plane> worldPlanes, const Placement& placement)
    : planes(std::move(worldPlanes)), Hull(std::move(mesh)) {
    for (Plane& p : planes) p.WroldToLocal(placement);
}

Task::Task(std::shared_ptr<pf::Mesh> mesh, const Placement& placement, const std::vector<Vector3>& points, int cuts)
    : Task(std::move(mesh), RandomPlanes(points, cuts), placement) {}

Task::Task(std::shared_ptr<pf::Mesh> mesh, const Placement& placement, Vector3 point, int cuts)
    : Task(std::move(mesh), RandomPlanes({point}, cuts), placement) {}

Task::Task(std::shared_ptr<pf::Mesh> mesh, const Placement& placement, const std::vector<Vector3>& normals,
           const std::vector<Vector3>& points)
    : Task(std::move(mesh), PlanesThrough(normals, points), placement) {}

Task::Task(std::shared_ptr<pf::Mesh> mesh, const Placement& placement, const std::vector<Vector3>& normals,
           Vector3 point)
    : Task(std::move(mesh), PlanesThrough(normals, std::vector<Vector3>(normals.size(), point)), placement) {
    // Read after the delegated constructor has run, so the point is already local. Without normals
    // there is no plane and TatteredPos keeps its default.
    if (!planes.empty()) TatteredPos = planes.back().Point;
}

bool Task::Check(const FastHull& hull, Vector3 point, float range) {
    for (const Vector3& v : hull.vertices)
        if (Vector3::Distance(v, point) < range) return true;
    return false;
}

std::vector<std::shared_ptr<pf::Mesh>> Task::FragmentMeshes() {
    std::vector<std::shared_ptr<pf::Mesh>> meshes;
    if (!Ready()) return meshes;
    meshes.reserve(CompleteHull.size());
    for (FastHull& hull : CompleteHull) meshes.push_back(hull.GetMesh());
    return meshes;
}

void Task::Destroy() {
    abandoned_ = true;
    // The acquire pairs with the worker's release store, so its last writes are visible before the
    // lists are cleared.
    if (started_ && !finished_.load(std::memory_order_acquire)) return;
    CompleteHull.clear();
    planes.clear();
}

}  // namespace Slicing
