// The built-in shapes, in the engine's sizes: a unit cube and sphere, a cylinder and a capsule 2 high and 1
// across, a 10 x 10 plane facing up and a unit quad facing -z. Triangles wind clockwise seen from outside.
#pragma once

#include <memory>
#include <string>

#include "platform/mesh.h"

namespace pf {

class Primitives {
public:
    // The shared mesh of a shape by name ("Cube" or "Box", "Sphere", "Cylinder", "Capsule", "Plane", "Quad");
    // none for any other name. Shared meshes are never changed.
    static std::shared_ptr<Mesh> Get(const std::string& name);

    static Mesh Cube();
    static Mesh Sphere(int rings = 12, int segments = 16);
    static Mesh Cylinder(int segments = 16);
    static Mesh Capsule(int rings = 6, int segments = 16);
    static Mesh Plane(int cells = 10);
    static Mesh Quad();
};

}  // namespace pf
