// The shape an object draws: a built-in primitive by name, a mesh file by path, or a mesh built by code. A
// file names either: {"type": "MeshFilter", "mesh": "Capsule"} or {"mesh": "Meshes/Tank/Hull"}.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/mesh.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace pf {

class MeshFilter : public Component {
public:
    // The mesh drawn; none draws nothing. Primitives are shared: replace, don't edit them.
    std::shared_ptr<Mesh> sharedMesh;

    const Mesh* mesh() const { return sharedMesh.get(); }
    void SetMesh(std::shared_ptr<Mesh> m) {
        sharedMesh = std::move(m);
        ++version_;
    }
    // Code that edits its own mesh in place calls this so the renderer uploads it again.
    void MarkMeshChanged() { ++version_; }
    uint64_t version() const { return version_; }

private:
    uint64_t version_ = 1;
};

// A mesh field is a primitive's name or a mesh file's path (it holds a '/'); an unknown name or a
// missing or bad mesh file refuses the file.
template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static bool Read(const Json& j, std::shared_ptr<Mesh>& v, LoadContext&, std::string& err);
    static Json Write(const std::shared_ptr<Mesh>& v) { return v ? Json(v->name) : Json(nullptr); }
    static void Copy(const std::shared_ptr<Mesh>& s, std::shared_ptr<Mesh>& d, const CloneMap&) { d = s; }
};

}  // namespace pf
