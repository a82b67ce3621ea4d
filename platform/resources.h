// Resources by path ("Prefabs/...", "UI/...", "Sound/...", "Material/...") under assets/.
// A missing one answers none and logs its path once.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class GameObject;

// An object template: a hierarchy built once from its file, copied by Instantiate.
class Template {
public:
    Template(std::string path, std::unique_ptr<GameObject> prototype);
    ~Template();
    const std::string& path() const { return path_; }
    const GameObject* prototype() const { return prototype_.get(); }

private:
    std::string path_;
    std::unique_ptr<GameObject> prototype_;
};

class Resources {
public:
    // assets/<path>.json; none (logged once) when missing or refused (the error names file, object, component, field).
    static const Template* LoadTemplate(const std::string& path);
    // True while the template at PATH is being built: loading it again would nest it in itself.
    static bool TemplateLoading(const std::string& path);
    // The first existing file assets/<path><ext> for the extensions given; empty (logged once) when none.
    static std::string FindFile(const std::string& path, std::initializer_list<const char*> extensions,
                                bool logMissing = true);
    static void ClearCache();

    static std::string ScenePath(const std::string& assetsDir, const std::string& name);
    // The scene names of assets/build.json in order; the first is the first scene of a run.
    static std::vector<std::string> BuildScenes(const std::string& assetsDir);
    // ARTILLERY_ASSETS, else the checkout's assets folder.
    static std::string DefaultAssetsDir();
};

}  // namespace pf

#include "platform/registry.h"

namespace pf {
// A template field in a file is its path; a path that does not load refuses the file.
template <>
struct FieldTraits<const Template*> {
    static bool Read(const Json& j, const Template*& v, LoadContext&, std::string& err) {
        if (j.is_null()) { v = nullptr; return true; }
        if (!j.is_string()) { err = "expected a template path"; return false; }
        if (Resources::TemplateLoading(j.get<std::string>())) {
            err = "template \"" + j.get<std::string>() + "\" contains itself";
            return false;
        }
        v = Resources::LoadTemplate(j.get<std::string>());
        if (!v) { err = "template \"" + j.get<std::string>() + "\" cannot be loaded"; return false; }
        return true;
    }
    static Json Write(const Template* const& v) { return v ? Json(v->path()) : Json(nullptr); }
    static void Copy(const Template* const& s, const Template*& d, const CloneMap&) { d = s; }
};
}  // namespace pf
