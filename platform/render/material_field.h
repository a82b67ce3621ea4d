// A material field in a file: a resource path ("Material/Camera", shared, loaded once) or an inline material
// object in the material file format ({"color": [0.4, 0.5, 0.2]}), which is the object's own.
#pragma once

#include <memory>

#include "platform/material.h"
#include "platform/registry.h"

namespace pf {

template <>
struct FieldTraits<std::shared_ptr<Material>> {
    // A missing material file is none (logged once); an inline one with a bad key refuses the file.
    static bool Read(const Json& j, std::shared_ptr<Material>& v, LoadContext&, std::string& err);
    static Json Write(const std::shared_ptr<Material>& v);
    // Copies share the material, as instantiated objects share their materials.
    static void Copy(const std::shared_ptr<Material>& s, std::shared_ptr<Material>& d, const CloneMap&) { d = s; }
};

}  // namespace pf
