/*
 * Holds the table of component types for the whole program and the field readers that are not
 * inline in the header. Registrars call Add, which owns each TypeInfo under its name and indexes
 * the same object by C++ type; Find then serves lookups by name and Of serves live components. The
 * colour reader builds on ReadFloats, and PathOf produces the path text that handle fields write.
 */
#include "platform/registry.h"

#include <cstdlib>

#include "platform/log.h"

namespace pf {

TypeRegistry& TypeRegistry::instance() {
    // Built on the first call, so registrars running during static initialisation can use it in
    // whatever order they start.
    static TypeRegistry r;
    return r;
}

TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index type) {
    // A name added before gets its existing TypeInfo back, so pointers to it stay valid.
    auto& slot = types_[name];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->name = name;
    }
    byType_[type] = slot.get();
    return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Of(const Component* c) const {
    if (!c) return nullptr;
    // A stamped type wins. Otherwise the exact dynamic type is looked up, so an unregistered
    // subclass of a registered class gives none.
    if (c->type()) return c->type();
    auto it = byType_.find(std::type_index(typeid(*c)));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : types_) out.push_back(name);
    return out;
}

void ReservedFieldName(const std::string& type, const std::string& field) {
    LogError("component " + type + " registers a field named \"" + field + "\", which files cannot set");
}

// The caller provides room for n floats. A bad element stops the read with the earlier ones
// already written.
bool ReadFloats(const Json& j, float* out, int n, std::string& err) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        err = "expected a list of " + std::to_string(n) + " numbers";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) {
            err = "expected a list of " + std::to_string(n) + " numbers";
            return false;
        }
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

bool FieldTraits<Color>::Read(const Json& j, Color& v, LoadContext&, std::string& err) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                // Six digits get an opaque alpha: FF8000 becomes FF8000FF, which reads as 1,
                // 0.502, 0, 1.
                if (s.size() == 7) bits = (bits << 8) | 0xFF;
                v = Color(((bits >> 24) & 0xFF) / 255.0f, ((bits >> 16) & 0xFF) / 255.0f, ((bits >> 8) & 0xFF) / 255.0f,
                          (bits & 0xFF) / 255.0f);
                return true;
            }
        }
        err = "expected a colour like \"#RRGGBB\"";
        return false;
    }
    if (j.is_array() && j.size() == 3) {
        float c[3];
        if (!ReadFloats(j, c, 3, err)) return false;
        v = Color(c[0], c[1], c[2], 1.0f);
        return true;
    }
    float c[4];
    if (!ReadFloats(j, c, 4, err)) {
        err = "expected [r, g, b] or [r, g, b, a]";
        return false;
    }
    v = Color(c[0], c[1], c[2], c[3]);
    return true;
}

std::string PathOf(const GameObject* go) {
    if (!go) return "";
    std::string path = go->name;
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
    return path;
}

}  // namespace pf
