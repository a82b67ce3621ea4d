// Whether a mesh is a closed solid seen from outside: its back faces are then always hidden behind its front
// faces, so the renderer may cull them (and the shadow map its front faces) without changing the picture.
#pragma once

namespace pf {

class Mesh;

// True when every edge (vertices welded by position) joins exactly two triangles wound against each other and
// the triangles face outward (clockwise seen from outside, as the normals' convention has it).
bool IsClosedSolid(const Mesh& mesh);

}  // namespace pf
