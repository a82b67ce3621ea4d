#include "platform/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/builder.h"
#include "platform/engine.h"
#include "platform/json.h"
#include "platform/log.h"

#ifndef ARTILLERY_ASSETS_DIR
#define ARTILLERY_ASSETS_DIR "assets"
#endif

namespace pf {
namespace fs = std::filesystem;

Template::Template(std::string path, std::unique_ptr<GameObject> prototype)
    : path_(std::move(path)), prototype_(std::move(prototype)) {}
Template::~Template() = default;

namespace {
struct Cache {
    std::map<std::string, std::unique_ptr<Template>> templates;  // none for refused or missing
};
Cache& cache() {
    static Cache c;
    return c;
}

std::string AssetsDir() {
    Engine* e = Engine::current();
    return e ? e->assetsDir() : Resources::DefaultAssetsDir();
}
}  // namespace

const Template* Resources::LoadTemplate(const std::string& path) {
    auto& c = cache();
    if (auto it = c.templates.find(path); it != c.templates.end()) return it->second.get();
    std::string file = AssetsDir() + "/" + path + ".json";
    std::unique_ptr<Template> t;
    if (!fs::exists(file)) {
        LogOnce("missing resource \"" + path + "\"");
    } else {
        std::string error;
        ObjectBuilder b(AssetsDir());
        auto proto = b.BuildTemplate(file, error);
        if (proto) t = std::make_unique<Template>(path, std::move(proto));
        else LogError(error);
    }
    const Template* raw = t.get();
    c.templates[path] = std::move(t);
    return raw;
}

std::string Resources::FindFile(const std::string& path, std::initializer_list<const char*> extensions,
                                bool logMissing) {
    std::string base = AssetsDir() + "/" + path;
    for (const char* ext : extensions) {
        std::string f = base + ext;
        if (fs::exists(f)) return f;
    }
    if (logMissing) LogOnce("missing resource \"" + path + "\"");
    return "";
}

void Resources::ClearCache() { cache().templates.clear(); }

std::string Resources::ScenePath(const std::string& assetsDir, const std::string& name) {
    // Scene names are plain words: nothing from outside picks another folder.
    for (char ch : name)
        if (ch == '/' || ch == '\\' || ch == '.') return assetsDir + "/Scenes/<invalid>";
    return assetsDir + "/Scenes/" + name + ".json";
}

std::vector<std::string> Resources::BuildScenes(const std::string& assetsDir) {
    std::vector<std::string> out;
    std::ifstream in(assetsDir + "/build.json");
    if (!in) return out;
    Json j = Json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("scenes") && j["scenes"].is_array())
        for (const auto& s : j["scenes"])
            if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

std::string Resources::DefaultAssetsDir() {
    if (const char* env = std::getenv("ARTILLERY_ASSETS"); env && *env) return env;
    return ARTILLERY_ASSETS_DIR;
}

}  // namespace pf
