/*
 * Copies a mesh's lists into a hull, leaving edge empty and uvMapper null.
 */
#include "battle/slicing/hull_base.h"

namespace Slicing {

HullBase::HullBase(const pf::Mesh& mesh)
    : vertices(mesh.vertices), uv(mesh.uv), indices(mesh.triangles.begin(), mesh.triangles.end()),
      tangents(mesh.tangents), normals(mesh.normals) {}

}  // namespace Slicing
