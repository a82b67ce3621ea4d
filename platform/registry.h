// Component types and their tunable public fields, registered by name so scene and template files set them.
//
//   // in foo.cpp
//   PF_COMPONENT(Foo) {
//       r.Field("speed", &Foo::speed);
//       r.Field("target", &Foo::target);   // Handle<GameObject>: a path inside the same file
//   }
//
// Field types are those with a FieldTraits specialisation: numbers, bool, strings, enums (by value, or by
// name once PF_ENUM_NAMES lists them), Vector2/3/4, Quaternion (Euler degrees), Color, std::vector of any of
// them, Handle<GameObject>, Handle<Transform>, Handle<SomeComponent>, and asset references (Template, ...).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/json.h"
#include "platform/numtext.h"
#include "platform/object.h"

namespace pf {

class Template;

// Where a file's references are resolved and a copy's references remapped.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // An object of the same file by path ("Canvas/Hud/Fire"; "." is the root of a template); none when absent.
    virtual GameObject* ResolveObject(const std::string& path) = 0;
};

// Only logs the error: Field goes on to add the field all the same.
void ReservedFieldName(const std::string& type, const std::string& field);

// Leads from each original to its copy. A handle's Copy looks its target up here, so the maps need
// their entries before fields are copied. The pointers own nothing.
struct CloneMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// Converters for one field type. read returns false with an error message for a value it cannot take.
template <class U, class Enable = void>
struct FieldTraits;

// True for a type whose FieldTraits specialisation has a Read. The primary template is declared
// but never defined, so for other types the expression is invalid and the concept is simply false.
template <class U>
concept FieldType = requires { FieldTraits<U>::Read; };

// One field with its C++ type erased, so loading, saving and cloning can work on plain Component
// pointers. The functions cast to the registering class without a check, so they must be given
// components of that class.
struct FieldInfo {
    std::string name;
    std::function<bool(Component*, const Json&, LoadContext&, std::string& error)> read;
    std::function<Json(const Component*)> write;
    // Source and destination must both be of the registering class; the map redirects references
    // between copied objects.
    std::function<void(const Component* src, Component* dst, const CloneMap&)> copy;
};

struct TypeInfo {
    std::string name;
    // Empty after TypeRegistry::Add; TypeRegistrar sets it.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    // A linear search in registration order, so the first of two fields with the same name is
    // found. The result points into the vector and is invalidated when adding a field makes it
    // reallocate.
    const FieldInfo* field(const std::string& n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    // Stores the pointer rather than a copy, so the TypeInfo has to outlive the component.
    // TypeRegistry::Of prefers this mark to a lookup by C++ type.
    static void Stamp(Component* c, const TypeInfo* t) { c->type_ = t; }
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    TypeInfo& Add(const std::string& name, std::type_index type);
    const TypeInfo* Find(const std::string& name) const;
    // The registered type of a live component, or none.
    const TypeInfo* Of(const Component* c) const;
    // In alphabetical order, because types_ is a sorted map.
    std::vector<std::string> names() const;

private:
    // Owns the infos. Each sits behind a unique_ptr, so its address holds while the map grows, and
    // byType_ and stamped components can keep plain pointers to it.
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
    // A second index to the objects types_ owns, keyed by exact C++ type.
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// The `r` of a PF_COMPONENT body. It only refers to the TypeInfo and is needed just while the
// fields are being listed.
template <class T>
class FieldTable {
public:
    explicit FieldTable(TypeInfo& info) : info_(info) {}

    // C is deduced apart from T because a pointer to an inherited member has the base class in its
    // type: &Derived::speed is a float Base::* when Base declares speed. Returning the table lets
    // calls be chained.
    template <class C, class U>
    FieldTable& Field(const std::string& name, U C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        // A file's component entry uses these keys itself, so a field by that name could never be set.
        if (name == "type" || name == "enabled") ReservedFieldName(info_.name, name);
        FieldInfo f;
        f.name = name;
        // The lambda captures the member pointer, not an object, so one FieldInfo serves every
        // instance of T.
        f.read = [member](Component* c, const Json& j, LoadContext& ctx, std::string& err) {
            return FieldTraits<U>::Read(j, static_cast<T*>(c)->*member, ctx, err);
        };
        f.write = [member](const Component* c) { return FieldTraits<U>::Write(static_cast<const T*>(c)->*member); };
        // Goes through the traits instead of assigning, so that handles, also those inside lists,
        // can be pointed at the copies.
        f.copy = [member](const Component* s, Component* d, const CloneMap& map) {
            FieldTraits<U>::Copy(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, map);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

private:
    TypeInfo& info_;
};

// Constructing one performs the registration: it adds the type, sets its factory and runs the
// field list. PF_COMPONENT makes it a static object, so this happens during static initialisation.
template <class T>
struct TypeRegistrar {
    TypeRegistrar(const char* name, void (*fields)(FieldTable<T>&)) {
        TypeInfo& info = TypeRegistry::instance().Add(name, std::type_index(typeid(T)));
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        FieldTable<T> table(info);
        fields(table);
    }
};

// Declares the field function, defines the registrar that calls it, then opens the function's
// definition, for which the braces after the macro are the body. T is pasted into identifiers, so
// it must be a plain name without `::`, and that spelling is also the name files use.
#define PF_COMPONENT(T)                                                            \
    static void pf_fields_##T(::pf::FieldTable<T>& r);                             \
    static const ::pf::TypeRegistrar<T> pf_registrar_##T(#T, &pf_fields_##T);      \
    static void pf_fields_##T([[maybe_unused]] ::pf::FieldTable<T>& r)

// ---- enum names ----
// Every enum field names its values, in order from 0:  PF_ENUM_NAMES(CampType, "Null", "Enemy", "Friend");
// Files write a value by name or number; a number outside the list is refused.
template <class E>
struct EnumNames {
    // The fallback for enums without a name list; it makes FieldTraits' static_assert stop the
    // build.
    static constexpr bool named = false;
    static const std::vector<const char*>* get() { return nullptr; }
};
// Specialises a template of namespace pf, so it is used at global scope, after that namespace is
// closed, and before anything instantiates EnumNames for E. The list is built on the first get().
#define PF_ENUM_NAMES(E, ...)                                                              \
    template <>                                                                            \
    struct pf::EnumNames<E> {                                                              \
        static constexpr bool named = true;                                                \
        static const std::vector<const char*>* get() {                                     \
            static const std::vector<const char*> n{__VA_ARGS__};                          \
            return &n;                                                                     \
        }                                                                                  \
    }

// ---- plain value traits ----

template <class U>
struct PlainCopy {
    // For types that hold no references to objects, so the map is not needed.
    static void Copy(const U& s, U& d, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<bool> : PlainCopy<bool> {
    static bool Read(const Json& j, bool& v, LoadContext&, std::string& err) {
        if (!j.is_boolean()) { err = "expected true or false"; return false; }
        v = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};

template <class U>
struct FieldTraits<U, std::enable_if_t<std::is_integral_v<U> && !std::is_same_v<U, bool>>> : PlainCopy<U> {
    static bool Read(const Json& j, U& v, LoadContext&, std::string& err) {
        // Strict about the JSON type: 3 is taken but 3.0 is refused, unlike FromJson for records,
        // which accepts a whole float.
        if (!j.is_number_integer()) { err = "expected a whole number"; return false; }
        v = static_cast<U>(j.get<int64_t>());
        return true;
    }
    static Json Write(const U& v) { return static_cast<int64_t>(v); }
};

template <class U>
struct FieldTraits<U, std::enable_if_t<std::is_floating_point_v<U>>> : PlainCopy<U> {
    static bool Read(const Json& j, U& v, LoadContext&, std::string& err) {
        if (!j.is_number()) { err = "expected a number"; return false; }
        // Read and Write both pass through float, so a double field keeps only float precision in
        // files.
        v = static_cast<U>(j.get<float>());
        return true;
    }
    static Json Write(const U& v) { return static_cast<float>(v); }
};

template <class U>
struct FieldTraits<U, std::enable_if_t<std::is_enum_v<U>>> : PlainCopy<U> {
    static bool Read(const Json& j, U& v, LoadContext&, std::string& err) {
        // Inside Read, so it fires when an enum field is registered and not merely because the
        // enum exists.
        static_assert(EnumNames<U>::named, "an enum field needs PF_ENUM_NAMES, so its values can be checked");
        const auto& names = *EnumNames<U>::get();
        if (j.is_number_integer()) {
            // Only the values the enum has: anything else would reach a switch with no case for it.
            const int64_t i = j.get<int64_t>();
            // With three names, 0, 1 and 2 pass and 3 is refused as "no value 3 (0 to 2)".
            if (i < 0 || i >= static_cast<int64_t>(names.size())) {
                err = "no value " + NumText(static_cast<double>(i)) + " (0 to " + NumText(static_cast<int>(names.size()) - 1) + ")";
                return false;
            }
            v = static_cast<U>(i);
            return true;
        }
        if (j.is_string()) {
            // The position in the list becomes the value, which is why names must be in order from
            // 0 without gaps. The match is exact, including case.
            for (size_t i = 0; i < names.size(); ++i)
                if (j.get<std::string>() == names[i]) { v = static_cast<U>(i); return true; }
            err = "unknown value \"" + j.get<std::string>() + "\"";
            return false;
        }
        err = "expected an enum value";
        return false;
    }
    // Written as the number, which Read accepts as well as the name.
    static Json Write(const U& v) { return static_cast<int64_t>(v); }
};

template <>
struct FieldTraits<std::string> : PlainCopy<std::string> {
    static bool Read(const Json& j, std::string& v, LoadContext&, std::string& err) {
        if (!j.is_string()) { err = "expected a string"; return false; }
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

bool ReadFloats(const Json& j, float* out, int n, std::string& err);

template <>
struct FieldTraits<Vector2> : PlainCopy<Vector2> {
    // ReadFloats writes onwards from &v.x, so x and y must stay adjacent floats in this order. The
    // same holds for the larger vectors below.
    static bool Read(const Json& j, Vector2& v, LoadContext&, std::string& err) { return ReadFloats(j, &v.x, 2, err); }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldTraits<Vector3> : PlainCopy<Vector3> {
    static bool Read(const Json& j, Vector3& v, LoadContext&, std::string& err) { return ReadFloats(j, &v.x, 3, err); }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldTraits<Vector4> : PlainCopy<Vector4> {
    static bool Read(const Json& j, Vector4& v, LoadContext&, std::string& err) { return ReadFloats(j, &v.x, 4, err); }
    static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldTraits<Quaternion> : PlainCopy<Quaternion> {
    // Written as Euler degrees.
    static bool Read(const Json& j, Quaternion& v, LoadContext&, std::string& err) {
        // Read into a temporary first, so a bad list leaves the rotation as it was.
        Vector3 e;
        if (!ReadFloats(j, &e.x, 3, err)) return false;
        v = Quaternion::Euler(e);
        return true;
    }
    static Json Write(const Quaternion& v) { Vector3 e = v.eulerAngles(); return Json::array({e.x, e.y, e.z}); }
};
template <>
struct FieldTraits<Color> : PlainCopy<Color> {
    // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    static bool Read(const Json& j, Color& v, LoadContext&, std::string& err);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class U>
struct FieldTraits<std::vector<U>> {
    static bool Read(const Json& j, std::vector<U>& v, LoadContext& ctx, std::string& err) {
        if (!j.is_array()) { err = "expected a list"; return false; }
        // Filled aside and moved in at the end, so one bad item leaves the old list whole. Each
        // level puts its index in front of the message, as in "item 2: expected a number"; nested
        // lists give "item 0: item 2: ...".
        std::vector<U> out(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!FieldTraits<U>::Read(j[i], out[i], ctx, err)) { err = "item " + std::to_string(i) + ": " + err; return false; }
        v = std::move(out);
        return true;
    }
    static Json Write(const std::vector<U>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldTraits<U>::Write(e));
        return a;
    }
    // Copied element by element instead of assigned, so a list of handles is remapped too.
    static void Copy(const std::vector<U>& s, std::vector<U>& d, const CloneMap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<U>::Copy(s[i], d[i], m);
    }
};

// ---- references to objects of the same file ----

std::string PathOf(const GameObject* go);

template <class T>
struct FieldTraits<Handle<T>> {
    static bool Read(const Json& j, Handle<T>& v, LoadContext& ctx, std::string& err) {
        // An explicit null clears the reference; it is what Write gives for a handle without a
        // live target.
        if (j.is_null()) { v = nullptr; return true; }
        if (!j.is_string()) { err = "expected an object path"; return false; }
        // The target must already be resolvable at this point, so a file's objects have to exist
        // before the fields that refer to them are read.
        GameObject* go = ctx.ResolveObject(j.get<std::string>());
        if (!go) { err = "no object at \"" + j.get<std::string>() + "\""; return false; }
        if constexpr (std::is_same_v<T, GameObject>) {
            v = go;
        } else if constexpr (std::is_same_v<T, Transform>) {
            v = go->transform();
        } else {
            // The path names only the object; the handle's own type picks the component on it.
            // That component must therefore be there before this field is read.
            T* c = go->GetComponent<T>();
            if (!c) { err = "\"" + j.get<std::string>() + "\" has no such component"; return false; }
            v = c;
        }
        return true;
    }
    static Json Write(const Handle<T>& v) {
        if (!v.alive()) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return PathOf(v.get());
        else return PathOf(v.get()->gameObject());
    }
    static void Copy(const Handle<T>& s, Handle<T>& d, const CloneMap& m) {
        // Starts out sharing the source's target. Only a target that was copied along is replaced,
        // so a reference inside the copied tree follows the copy while one to an outside object
        // stays on that object.
        d = s;
        T* p = s.get();
        if (!p) return;
        if constexpr (std::is_same_v<T, GameObject>) {
            if (auto it = m.objects.find(p); it != m.objects.end()) d = it->second;
        } else if constexpr (std::is_same_v<T, Transform>) {
            // CloneMap has no entry kind for transforms here, so the owning object is looked up
            // and its copy's transform taken.
            if (auto it = m.objects.find(p->gameObject()); it != m.objects.end()) d = it->second->transform();
        } else {
            // The map stores base pointers, so the copy is cast back to T.
            if (auto it = m.components.find(p); it != m.components.end()) d = dynamic_cast<T*>(it->second);
        }
    }
};

}  // namespace pf
