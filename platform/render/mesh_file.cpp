/*
 * Turns mesh JSON into Mesh objects and shares loaded ones by path. Load asks the current engine's
 * cache, then LoadFile finds the file and hands its text to FromJsonText. That tries
 * QuickMeshReader first, which either accepts the whole text or gives up without a message, and
 * then a full JSON parse, which checks each part and reports the first problem. A rule changed in
 * one reader has to be matched in the other, or the same file could give different results
 * depending on the route taken.
 */
#include "platform/render/mesh_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine.h"
#include "platform/json.h"
#include "platform/resources.h"

namespace pf {
namespace {
// Mesh files are shared assets: one per path for the engine's lifetime; failures are not kept so a fixed
// file loads on the next try.
class MeshFileCache : public EngineModule {
public:
    // Keyed by the path exactly as passed to Load, so two spellings of one file are two entries.
    // The cache's own reference keeps a mesh alive when no object uses it.
    std::unordered_map<std::string, std::shared_ptr<Mesh>> byPath;
};
PF_MODULE(MeshFileCache, 0);

// Appends the array at `key` to out. A missing key is an error, so callers test optional keys
// first; an empty array passes, so a caller that needs entries checks for that itself.
bool ReadFloats(const Json& doc, const char* key, std::vector<float>& out, std::string& error, size_t group = 3) {
    const Json* a = doc.contains(key) ? &doc.at(key) : nullptr;
    if (!a || !a->is_array() || a->size() % group != 0) {
        error = std::string("\"") + key + (group == 3 ? "\" must be an array of x, y, z numbers"
                                                      : "\" must be an array of u, v numbers");
        return false;
    }
    out.reserve(a->size());
    for (const Json& v : *a) {
        // A double beyond float's range would become infinite (or undefined) as a float.
        if (!v.is_number() || !(std::abs(v.get<double>()) <= std::numeric_limits<float>::max())) {
            error = std::string("\"") + key + "\" holds a value that is not a finite number";
            return false;
        }
        out.push_back(v.get<float>());
    }
    return true;
}

// The fields of a mesh file that make the mesh; both readers fill them, Assemble makes the mesh.
struct MeshFields {
    // Flat lists as in the file: vertex i takes elements 3i to 3i+2 of vertices and normals, and
    // 2i and 2i+1 of uv.
    std::vector<float> vertices, normals, uv;
    std::vector<uint32_t> triangles;
    std::string name;
};

// Does no checking: both readers validate sizes and indices before calling. The mesh is built
// aside and replaces all of `out` in the last step.
void Assemble(const MeshFields& f, Mesh& out) {
    Mesh m;
    const size_t count = f.vertices.size() / 3;
    m.triangles = f.triangles;
    const std::vector<float>& v = f.vertices;
    const std::vector<float>& n = f.normals;
    for (size_t i = 0; i < count; ++i) m.vertices.push_back({v[3 * i], v[3 * i + 1], v[3 * i + 2]});
    // Brought to length 1, so a file may give normals of other lengths.
    for (size_t i = 0; i < n.size() / 3; ++i) m.normals.push_back(Vector3{n[3 * i], n[3 * i + 1], n[3 * i + 2]}.normalized());
    for (size_t i = 0; i < f.uv.size() / 2; ++i) m.uv.push_back({f.uv[2 * i], f.uv[2 * i + 1]});
    // Comes after vertices and triangles are filled in, since normals are worked out from them. A
    // file with its own normals keeps those.
    if (m.normals.empty()) m.RecalculateNormals();
    m.name = f.name;
    m.RecalculateBounds();
    out = std::move(m);
}

// The form tools/make_meshes.py writes, read without a JSON tree (the tree costs most of a level's load): an
// object of plain strings, numbers and arrays of numbers, valid as a mesh. Anything else, and any doubt, is
// left to the full reader, which also names what is wrong; on what it takes, the result is the full reader's.
class QuickMeshReader {
public:
    explicit QuickMeshReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // On false, f may be partly filled and must be thrown away. The reader does not rewind, so it
    // serves for one Read.
    bool Read(MeshFields& f) {
        // One flag per known key. It refuses a repeated key at once and shows at the end which
        // required keys were present.
        bool format = false, version = false, vertices = false, normals = false, triangles = false, name = false;
        bool uv = false;
        Space();
        if (!Take('{')) return false;
        // Each round needs a quoted key, so both an empty object and a comma before the closing
        // brace are refused.
        do {
            Space();
            std::string_view key;
            if (!String(key)) return false;
            Space();
            if (!Take(':')) return false;
            Space();
            if (key == "format") {
                std::string_view v;
                if (format || !String(v) || v != "pf-mesh") return false;
                format = true;
            } else if (key == "version") {
                std::string_view v;
                // Compares the token's text, not its value: 1.0 is turned down here but still
                // accepted by the full reader, where it equals 1.
                if (version || !Number(v) || v != "1") return false;
                version = true;
            } else if (key == "name") {
                std::string_view v;
                if (name || !String(v)) return false;
                f.name = std::string(v);
                name = true;
            } else if (key == "vertices") {
                if (vertices || !Floats(f.vertices)) return false;
                vertices = true;
            } else if (key == "normals") {
                if (normals || !Floats(f.normals)) return false;
                normals = true;
            } else if (key == "triangles") {
                if (triangles || !Indices(f.triangles)) return false;
                triangles = true;
            } else if (key == "uv") {
                if (uv || !Floats(f.uv)) return false;
                uv = true;
            } else if (!key.empty() && key[0] == '_') {
                std::string_view v;
                if (!String(v)) return false;  // a note; a duplicate would be the full reader's to settle
                if (!notes_.insert(std::string(key)).second) return false;
            } else {
                return false;
            }
            Space();
        } while (Take(','));
        if (!Take('}')) return false;
        Space();
        // Name, normals and uv may be absent. Text after the closing brace is also refused.
        if (p_ != end_ || !format || !version || !vertices || !triangles) return false;
        const size_t count = f.vertices.size() / 3;
        if (f.vertices.empty() || f.vertices.size() % 3 != 0) return false;
        if (normals && f.normals.size() != f.vertices.size()) return false;
        // The division rounds down: with 4 vertices, 9 uv numbers give 9 / 2 = 4 and pass here, so
        // the next line has to refuse the odd count.
        if (uv && f.uv.size() / 2 != count) return false;
        if (uv && f.uv.size() % 2 != 0) return false;
        if (f.triangles.empty() || f.triangles.size() % 3 != 0) return false;
        for (const uint32_t i : f.triangles)
            if (i >= count) return false;
        return true;
    }

private:
    void Space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    // Moves on only when the character matches, so it doubles as a test for optional parts.
    bool Take(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    // A string of printable ASCII without escapes.
    bool String(std::string_view& out) {
        // The result is a view into the text, without a copy, so the text must outlive it. Escapes
        // would need decoding and bytes from 0x80 up a UTF-8 check, so both are left to the full
        // reader.
        if (!Take('"')) return false;
        const char* start = p_;
        while (p_ != end_ && *p_ != '"') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++p_;
        }
        if (p_ == end_) return false;
        out = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
    }
    // A number token as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number(std::string_view& out) {
        // Yields the token's text and leaves its conversion to the caller.
        const char* start = p_;
        auto digits = [this] {
            const char* s = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ - s;
        };
        Take('-');
        if (p_ == end_) return false;
        // Nothing may follow a leading zero but a fraction or exponent: 012 gives the token 0, and
        // the array reader then fails on the 1.
        if (*p_ == '0') ++p_;
        else if (digits() == 0) return false;
        // Set anew for each token; Float and Index read it straight after the call.
        integer_ = true;
        if (Take('.')) {
            integer_ = false;
            if (digits() == 0) return false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer_ = false;
            ++p_;
            if (!Take('+')) Take('-');
            if (digits() == 0) return false;
        }
        out = std::string_view(start, static_cast<size_t>(p_ - start));
        return true;
    }
    // Integers as the full reader takes them (a 64-bit integer made a float); others as a correctly rounded
    // double made a float. Long integers and values out of range are the full reader's.
    bool Float(float& out) {
        std::string_view t;
        if (!Number(t)) return false;
        if (integer_) {
            // At most 15 characters, sign included, is far within int64_t.
            if (t.size() > 15) return false;
            int64_t i = 0;
            if (std::from_chars(t.data(), t.data() + t.size(), i).ec != std::errc()) return false;
            out = static_cast<float>(i);
            return true;
        }
        double d = 0.0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
        // Checks that the conversion used the whole token and that the double fits a float.
        if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !(std::abs(d) <= std::numeric_limits<float>::max()))
            return false;
        out = static_cast<float>(d);
        return true;
    }
    bool Index(uint32_t& out) {
        std::string_view t;
        // Nine digits reach at most 999999999, which fits in uint32_t, so no overflow is possible.
        if (!Number(t) || !integer_ || t.size() > 9 || t[0] == '-') return false;
        return std::from_chars(t.data(), t.data() + t.size(), out).ec == std::errc();
    }
    // `one` is the member function that reads a single element. An empty array succeeds here; Read
    // refuses it afterwards for vertices and triangles.
    template <class T, class ReadOne>
    bool Array(std::vector<T>& out, ReadOne one) {
        if (!Take('[')) return false;
        Space();
        if (Take(']')) return true;
        do {
            Space();
            T v{};
            if (!(this->*one)(v)) return false;
            out.push_back(v);
            Space();
        } while (Take(','));
        return Take(']');
    }
    bool Floats(std::vector<float>& out) { return Array(out, &QuickMeshReader::Float); }
    bool Indices(std::vector<uint32_t>& out) { return Array(out, &QuickMeshReader::Index); }

    const char* p_;
    const char* end_;
    bool integer_ = false;
    std::unordered_set<std::string> notes_;
};

std::shared_ptr<Mesh> LoadFile(const std::string& path, std::string& error) {
    const std::string file = Resources::FindFile(path, {".json"}, false);
    if (file.empty()) {
        error = "mesh file \"" + path + "\" not found";
        return nullptr;
    }
    // A file that cannot be opened leaves the text empty, which ends as the "not a JSON object"
    // error.
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    auto m = std::make_shared<Mesh>();
    if (!MeshFile::FromJsonText(ss.str(), *m, error)) {
        error = "mesh file \"" + path + "\": " + error;
        return nullptr;
    }
    // Replaces the name given inside the file, so a mesh loaded from disk is known by its path.
    m->name = path;
    return m;
}
}  // namespace

bool MeshFile::FromJsonText(const std::string& text, Mesh& out, std::string& error) {
    // A failed quick read leaves its partial fields in `quick`; the full reader below starts with
    // fresh ones.
    if (MeshFields quick; QuickMeshReader(text).Read(quick)) {
        Assemble(quick, out);
        return true;
    }
    // With exceptions switched off, a syntax error comes back as a discarded value.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    const bool format = doc.contains("format") && doc.at("format").is_string() && doc.at("format") == "pf-mesh";
    if (!format || !doc.contains("version") || doc.at("version") != 1) {
        error = "not a mesh file (expected \"format\": \"pf-mesh\", \"version\": 1)";
        return false;
    }
    // Refusing unknown keys means a misspelt "normal" is reported instead of silently giving
    // computed normals. Keys starting with an underscore are notes and may hold any value.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "format" && k != "version" && k != "name" && k != "vertices" && k != "normals" &&
            k != "triangles" && k != "uv" && (k.empty() || k[0] != '_')) {
            error = "unknown key \"" + k + "\"";
            return false;
        }
    }
    // Checked before doc.value() reads it further down, as that call throws on a value of another
    // type.
    if (doc.contains("name") && !doc.at("name").is_string()) {
        error = "\"name\" must be a string";
        return false;
    }
    MeshFields f;
    std::vector<float>& v = f.vertices;
    std::vector<float>& n = f.normals;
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
        if (!ReadFloats(doc, "uv", f.uv, error, 2)) return false;
        if (f.uv.size() / 2 != v.size() / 3) {
            error = "\"uv\" must give one u, v pair per vertex";
            return false;
        }
    }
    // Stands in for a missing key: null is not an array, so absent and malformed triangles give
    // the same message. Static, so the reference below stays valid.
    static const Json none;
    const Json& t = doc.contains("triangles") ? doc.at("triangles") : none;
    if (!t.is_array() || t.empty() || t.size() % 3 != 0) {
        error = "\"triangles\" must be a non-empty array of index triples";
        return false;
    }
    const size_t count = v.size() / 3;
    f.triangles.reserve(t.size());
    for (const Json& i : t) {
        // The sign is tested before the unsigned cast. With 4 vertices, 0 to 3 are valid.
        if (!i.is_number_integer() || i.get<int64_t>() < 0 || static_cast<uint64_t>(i.get<int64_t>()) >= count) {
            error = "triangle index out of range (" + std::to_string(count) + " vertices)";
            return false;
        }
        f.triangles.push_back(static_cast<uint32_t>(i.get<int64_t>()));
    }
    f.name = doc.value("name", std::string());
    // The first write to `out`, so every failure above leaves the caller's mesh unchanged.
    Assemble(f, out);
    return true;
}

std::shared_ptr<Mesh> MeshFile::Load(const std::string& path, std::string& error) {
    Engine* e = Engine::current();
    // Without a current engine nothing is cached, and each call reads the file and returns a
    // separate mesh.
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
