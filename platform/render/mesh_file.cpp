#include "platform/render/mesh_file.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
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

// What a mesh file holds, gathered in one pass over its text. A file is mostly long arrays of numbers, and a
// whole JSON document of them cost more than the rest of a template's load. Checked afterwards in the order
// and with the words a document's checks would use.
struct MeshText {
    struct Numbers {
        bool present = false;  // the key appears
        bool array = false;
        size_t count = 0;         // elements, whatever they are
        bool allFinite = true;    // every element a finite number
        bool allIndices = true;   // every element an integer
        std::vector<float> values;
        std::vector<int64_t> indices;
    };
    enum class Field { Format, Version, Name, Vertices, Normals, Triangles, Other };
    bool object = false;
    bool formatOk = false, versionOk = false;
    bool nameIsText = true;
    std::string name;
    std::optional<std::string> unknown;  // the first key the format lacks
    Numbers vertices, normals, triangles;
};

class MeshReader : public nlohmann::json_sax<Json> {
public:
    explicit MeshReader(MeshText& t) : t_(t) {}

    bool null() override { return Scalar(Kind::Other); }
    bool boolean(bool) override { return Scalar(Kind::Other); }
    bool number_integer(number_integer_t v) override { return Number(static_cast<float>(v), v, true); }
    bool number_unsigned(number_unsigned_t v) override {
        return Number(static_cast<float>(v), static_cast<int64_t>(v), true);
    }
    bool number_float(number_float_t v, const string_t&) override { return Number(v, 0, false); }
    bool string(string_t& v) override { return Scalar(Kind::Text, &v); }
    bool binary(binary_t&) override { return Scalar(Kind::Other); }
    bool start_object(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        if (depth_ != 1) return true;
        field_ = k == "format" ? Field::Format : k == "version" ? Field::Version : k == "name" ? Field::Name
               : k == "vertices" ? Field::Vertices : k == "normals" ? Field::Normals
               : k == "triangles" ? Field::Triangles : Field::Other;
        if (field_ == Field::Other && (k.empty() || k[0] != '_') && !t_.unknown) t_.unknown = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    using Field = MeshText::Field;
    enum class Kind { Text, Number, Other };

    MeshText::Numbers* NumbersOf(Field f) {
        return f == Field::Vertices ? &t_.vertices : f == Field::Normals ? &t_.normals
             : f == Field::Triangles ? &t_.triangles : nullptr;
    }
    // A top-level value replaces what an earlier copy of its key gave, as in a document.
    void TopValue(Kind kind, bool container, bool array, const std::string* text, float number) {
        switch (field_) {
            case Field::Format: t_.formatOk = kind == Kind::Text && *text == "pf-mesh"; break;
            case Field::Version: t_.versionOk = kind == Kind::Number && number == 1.0f; break;
            case Field::Name:
                t_.nameIsText = kind == Kind::Text;
                t_.name = t_.nameIsText ? *text : std::string();
                break;
            case Field::Other: break;
            default: {
                MeshText::Numbers& n = *NumbersOf(field_);
                n = MeshText::Numbers{};
                n.present = true;
                n.array = container && array;
                if (n.array) numbers_ = &n;
            }
        }
    }
    void Element(bool number, float value, int64_t index, bool integer) {
        MeshText::Numbers& n = *numbers_;
        ++n.count;
        n.allFinite = n.allFinite && number && std::isfinite(value);
        n.allIndices = n.allIndices && integer;
        if (numbers_ == &t_.triangles) {
            if (integer) n.indices.push_back(index);
        } else if (number) {
            n.values.push_back(value);
        }
    }
    bool Scalar(Kind kind, const std::string* text = nullptr) {
        if (depth_ == 0) return false;  // not an object
        if (depth_ == 1) TopValue(kind, false, false, text, 0);
        else if (depth_ == 2 && numbers_) Element(false, 0, 0, false);
        return true;
    }
    bool Number(float value, int64_t index, bool integer) {
        if (depth_ == 0) return false;
        if (depth_ == 1) TopValue(Kind::Number, false, false, nullptr, value);
        else if (depth_ == 2 && numbers_) Element(true, value, index, integer);
        return true;
    }
    bool Open(bool array) {
        if (depth_ == 0) {
            if (array) return false;
            t_.object = true;
        } else if (depth_ == 1) {
            TopValue(Kind::Other, true, array, nullptr, 0);
        } else if (depth_ == 2 && numbers_) {
            Element(false, 0, 0, false);
        }
        ++depth_;
        return true;
    }
    bool Close() {
        if (--depth_ == 1) numbers_ = nullptr;
        return true;
    }

    MeshText& t_;
    int depth_ = 0;
    Field field_ = Field::Other;
    MeshText::Numbers* numbers_ = nullptr;  // the array being read
};

bool ReadFloats(const MeshText::Numbers& n, const char* key, std::vector<float>& out, std::string& error) {
    if (!n.present || !n.array || n.count % 3 != 0) {
        error = std::string("\"") + key + "\" must be an array of x, y, z numbers";
        return false;
    }
    if (!n.allFinite) {
        error = std::string("\"") + key + "\" holds a value that is not a finite number";
        return false;
    }
    out = n.values;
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
    MeshText doc;
    MeshReader reader(doc);
    if (!Json::sax_parse(text, &reader) || !doc.object) {
        error = "not a JSON object";
        return false;
    }
    if (!doc.formatOk || !doc.versionOk) {
        error = "not a mesh file (expected \"format\": \"pf-mesh\", \"version\": 1)";
        return false;
    }
    if (doc.unknown) {
        error = "unknown key \"" + *doc.unknown + "\"";
        return false;
    }
    std::vector<float> v, n;
    if (!ReadFloats(doc.vertices, "vertices", v, error)) return false;
    if (v.empty()) {
        error = "no vertices";
        return false;
    }
    if (doc.normals.present) {
        if (!ReadFloats(doc.normals, "normals", n, error)) return false;
        if (n.size() != v.size()) {
            error = "\"normals\" must give one normal per vertex";
            return false;
        }
    }
    const MeshText::Numbers& t = doc.triangles;
    if (!t.array || t.count == 0 || t.count % 3 != 0) {
        error = "\"triangles\" must be a non-empty array of index triples";
        return false;
    }
    const size_t count = v.size() / 3;
    Mesh m;
    m.triangles.reserve(t.count);
    for (size_t k = 0; k < t.count; ++k) {
        // An element that is no integer was not kept: the file is refused all the same.
        if (!t.allIndices || t.indices[k] < 0 || static_cast<uint64_t>(t.indices[k]) >= count) {
            error = "triangle index out of range (" + std::to_string(count) + " vertices)";
            return false;
        }
        m.triangles.push_back(static_cast<uint32_t>(t.indices[k]));
    }
    if (!doc.nameIsText) {
        error = "\"name\" must be a string";
        return false;
    }
    for (size_t i = 0; i < count; ++i) m.vertices.push_back({v[3 * i], v[3 * i + 1], v[3 * i + 2]});
    for (size_t i = 0; i < n.size() / 3; ++i) m.normals.push_back(Vector3{n[3 * i], n[3 * i + 1], n[3 * i + 2]}.normalized());
    if (m.normals.empty()) m.RecalculateNormals();
    m.name = doc.name;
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
