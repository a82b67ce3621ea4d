// Textures by resource path ("Map/level1" → assets/Map/level1.png), cached for the run, and as component fields.
#pragma once

#include <memory>
#include <string>

#include "platform/registry.h"
#include "platform/texture.h"

namespace pf {

// None (logged once) when the picture is missing or unreadable.
std::shared_ptr<Texture2D> LoadTexture(const std::string& path);

template <>
struct FieldTraits<std::shared_ptr<Texture2D>> {
    static bool Read(const Json& j, std::shared_ptr<Texture2D>& v, LoadContext&, std::string& err) {
        if (j.is_null()) { v.reset(); return true; }
        if (!j.is_string()) { err = "expected a picture path"; return false; }
        v = LoadTexture(j.get<std::string>());
        if (!v) { err = "picture \"" + j.get<std::string>() + "\" cannot be loaded"; return false; }
        return true;
    }
    static Json Write(const std::shared_ptr<Texture2D>& v) { return v ? Json(v->name) : Json(nullptr); }
    static void Copy(const std::shared_ptr<Texture2D>& s, std::shared_ptr<Texture2D>& d, const CloneMap&) { d = s; }
};

}  // namespace pf
