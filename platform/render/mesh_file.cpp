#include "platform/render/mesh_file.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/json.h"
#include "platform/resources.h"

namespace pf {
namespace {
// Mesh files are shared assets: one per path for the engine's lifetime; failures are not kept so a fixed
// file loads on the next try.
class MeshFileCache : public EngineModule {
public:
    std::unordered_map<std::string, std::shared_ptr<Mesh>> byPath;
};
PF_MODULE(MeshFileCache, 0);

bool ReadFloats(const Json& doc, const char* key, std::vector<float>& out, std::string& error, size_t group = 3) {
    const Json* a = doc.contains(key) ? &doc.at(key) : nullptr;
    if (!a || !a->is_array() || a->size() % group != 0) {
        error = std::string("\"") + key + (group == 3 ? "\" must be an array of x, y, z numbers"
                                                      : "\" must be an array of u, v numbers");
        return false;
    }
    out.reserve(a->size());
    for (const Json& v : *a) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            error = std::string("\"") + key + "\" holds a value that is not a finite number";
            return false;
        }
        out.push_back(v.get<float>());
    }
    return true;
}

std::shared_ptr<Mesh> LoadFile(const std::string& path, std::string& error) {
    const std::string file = Resources::FindFile(path, {".json"}, false);
    if (file.empty()) {
        error = "mesh file \"" + path + "\" not found";
        return nullptr;
    }
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    auto m = std::make_shared<Mesh>();
    if (!MeshFile::FromJsonText(ss.str(), *m, error)) {
        error = "mesh file \"" + path + "\": " + error;
        return nullptr;
    }
    m->name = path;
    return m;
}
}  // namespace

bool MeshFile::FromJsonText(const std::string& text, Mesh& out, std::string& error) {
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (doc.value("format", std::string()) != "pf-mesh" || !doc.contains("version") || doc.at("version") != 1) {
        error = "not a mesh file (expected \"format\": \"pf-mesh\", \"version\": 1)";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "format" && k != "version" && k != "name" && k != "vertices" && k != "normals" &&
            k != "triangles" && k != "uv" && (k.empty() || k[0] != '_')) {
            error = "unknown key \"" + k + "\"";
            return false;
        }
    }
    std::vector<float> v, n, uv;
    if (!ReadFloats(doc, "vertices", v, error)) return false;
    if (v.empty()) {
        error = "no vertices";
        return false;
    }
    if (doc.contains("normals")) {
        if (!ReadFloats(doc, "normals", n, error)) return false;
        if (n.size() != v.size()) {
            error = "\"normals\" must give one normal per vertex";
            return false;
        }
    }
    if (doc.contains("uv")) {
        if (!ReadFloats(doc, "uv", uv, error, 2)) return false;
        if (uv.size() / 2 != v.size() / 3) {
            error = "\"uv\" must give one u, v pair per vertex";
            return false;
        }
    }
    static const Json none;
    const Json& t = doc.contains("triangles") ? doc.at("triangles") : none;
    if (!t.is_array() || t.empty() || t.size() % 3 != 0) {
        error = "\"triangles\" must be a non-empty array of index triples";
        return false;
    }
    const size_t count = v.size() / 3;
    Mesh m;
    m.triangles.reserve(t.size());
    for (const Json& i : t) {
        if (!i.is_number_integer() || i.get<int64_t>() < 0 || static_cast<uint64_t>(i.get<int64_t>()) >= count) {
            error = "triangle index out of range (" + std::to_string(count) + " vertices)";
            return false;
        }
        m.triangles.push_back(static_cast<uint32_t>(i.get<int64_t>()));
    }
    for (size_t i = 0; i < count; ++i) m.vertices.push_back({v[3 * i], v[3 * i + 1], v[3 * i + 2]});
    for (size_t i = 0; i < n.size() / 3; ++i) m.normals.push_back(Vector3{n[3 * i], n[3 * i + 1], n[3 * i + 2]}.normalized());
    for (size_t i = 0; i < uv.size() / 2; ++i) m.uv.push_back({uv[2 * i], uv[2 * i + 1]});
    if (m.normals.empty()) m.RecalculateNormals();
    m.name = doc.value("name", std::string());
    m.RecalculateBounds();
    out = std::move(m);
    return true;
}

std::shared_ptr<Mesh> MeshFile::Load(const std::string& path, std::string& error) {
    Engine* e = Engine::current();
    MeshFileCache* cache = e ? e->module<MeshFileCache>() : nullptr;
    if (cache) {
        auto it = cache->byPath.find(path);
        if (it != cache->byPath.end()) return it->second;
    }
    auto m = LoadFile(path, error);
    if (m && cache) cache->byPath[path] = m;
    return m;
}

}  // namespace pf
