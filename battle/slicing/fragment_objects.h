// Turning a finished cut into scene objects, and the per-frame hand-back of finished tasks.
#pragma once

#include <vector>

#include "battle/slicing/task.h"
#include "platform/object.h"

namespace Slicing {

// The placement of a source object for a task's constructor.
Placement PlacementOf(const pf::Transform& t);

// One new scene object per fragment of the task's CompleteHull, in order: a copy of the source, unparented,
// at the source's world position and rotation with its world scale as local scale; its MeshFilter gets the
// fragment's mesh, and so does its MeshCollider when it has one. Nothing before the task is ready.
void MakeFragmentObjects(Task& task, const pf::GameObject* source, std::vector<pf::GameObject*>& objs);
void MakeFragmentObjects(Task& task, const pf::GameObject* source, std::vector<pf::GameObject*>& objs,
                         std::vector<FastHull*>& hulls);

}  // namespace Slicing
