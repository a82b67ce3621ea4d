// Meshes stored as files under assets/, written by tools/make_meshes.py and named by path in a MeshFilter:
// {"type": "MeshFilter", "mesh": "Meshes/Tank/Hull"}. The file is JSON:
//   {"format": "pf-mesh", "version": 1, "vertices": [x, y, z, ...], "normals": [x, y, z, ...],
//    "triangles": [i, j, k, ...], "uv": [u, v, ...]}
// normals are optional (one per vertex, else computed), and so are texture coordinates (one pair per vertex);
// triangles wind clockwise seen from outside.
#pragma once

#include <memory>
#include <string>

#include "platform/mesh.h"

namespace pf {

class MeshFile {
public:
    // The shared mesh of assets/<path>.json, read once per engine; none with ERROR set when missing or bad.
    static std::shared_ptr<Mesh> Load(const std::string& path, std::string& error);
    // Parses a mesh file's text into OUT; false with ERROR naming what is wrong.
    static bool FromJsonText(const std::string& text, Mesh& out, std::string& error);
};

}  // namespace pf
