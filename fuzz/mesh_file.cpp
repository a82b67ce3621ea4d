// The mesh file reader over any text: a mesh is read whole and sound, or refused with a reason.
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "platform/render/mesh_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ScratchFolder("mesh_file");  // quiets the log
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pf::Mesh mesh;
    std::string error;
    if (!pf::MeshFile::FromJsonText(fuzz::Text(data, size), mesh, error)) {
        fuzz::Require(!error.empty(), "a refusal says why");
        return 0;
    }
    const size_t n = mesh.vertices.size();
    fuzz::Require(n > 0, "a mesh has vertices");
    fuzz::Require(!mesh.triangles.empty() && mesh.triangles.size() % 3 == 0, "triangles come in triples");
    for (uint32_t i : mesh.triangles) fuzz::Require(i < n, "every index names a vertex");
    fuzz::Require(mesh.normals.size() == n, "one normal per vertex, given or computed");
    fuzz::Require(mesh.uv.empty() || mesh.uv.size() == n, "no texture coordinates or one pair per vertex");
    for (const pf::Vector3& v : mesh.vertices)
        fuzz::Require(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z), "vertices are finite");
    return 0;
}
