/*
 * Finds assets by path, builds object templates from their files and keeps them for later
 * requests. LoadTemplate answers from the cache or has an ObjectBuilder build the file; a template
 * field met on the way calls LoadTemplate again, so loads nest. The cache's loading list records
 * that nesting and stops templates that contain themselves or nest too deep. The other functions
 * work out paths and read the list of scenes, without caching.
 */
#include "platform/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/builder.h"
#include "platform/engine.h"
#include "platform/json.h"
#include "platform/json_text.h"
#include "platform/log.h"

#ifndef ARTILLERY_ASSETS_DIR
// Used when the build defines no folder; being relative, it is resolved from the working
// directory.
#define ARTILLERY_ASSETS_DIR "assets"
#endif

namespace pf {
namespace fs = std::filesystem;

Template::Template(std::string path, std::unique_ptr<GameObject> prototype)
    : path_(std::move(path)), prototype_(std::move(prototype)) {}
// Defined here because the header only declares GameObject, and destroying the prototype needs the
// whole type.
Template::~Template() = default;

namespace {
struct Cache {
    std::map<std::string, std::unique_ptr<Template>> templates;  // none for refused or missing
    std::vector<std::string> loading;  // templates being built, outermost first
};
// Templates within templates: a chain this long is a fault in the data, not a design.
constexpr size_t kMaxTemplateChain = 32;
Cache& cache() {
    static Cache c;
    return c;
}

// The running engine's folder comes first; the default lets resources load without an engine.
std::string AssetsDir() {
    Engine* e = Engine::current();
    return e ? e->assetsDir() : Resources::DefaultAssetsDir();
}
}  // namespace

const Template* Resources::LoadTemplate(const std::string& path) {
    auto& c = cache();
    // An entry may hold none: a template that was missing or refused is neither tried nor logged
    // again until ClearCache.
    if (auto it = c.templates.find(path); it != c.templates.end()) return it->second.get();
    if (TemplateLoading(path)) {
        LogError("template \"" + path + "\" contains itself");
        return nullptr;  // not cached: the outer load of it is still running
    }
    // Counts the templates still being built round this one, so the 33rd in a chain is refused.
    if (c.loading.size() >= kMaxTemplateChain) {
        LogError("template \"" + path + "\": templates nested deeper than 32");
        return nullptr;
    }
    std::string file = AssetsDir() + "/" + path + ".json";
    std::unique_ptr<Template> t;
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    if (ec) {
        // A name longer than the file system takes, for one.
        LogOnce("resource \"" + path + "\" cannot be looked up: " + ec.message());
    } else if (!exists) {
        LogOnce("missing resource \"" + path + "\"");
    } else {
        std::string error;
        ObjectBuilder b(AssetsDir());
        // The path stays listed exactly as long as its build runs, which is how a nested load of
        // the same path is noticed.
        c.loading.push_back(path);
        auto proto = b.BuildTemplate(file, error);
        c.loading.pop_back();
        if (proto) t = std::make_unique<Template>(path, std::move(proto));
        else LogError(error);
    }
    // Taken before the move, which empties t. The cache owns the template, and the pointer stays
    // good as the map grows.
    const Template* raw = t.get();
    c.templates[path] = std::move(t);
    return raw;
}

std::string Resources::FindFile(const std::string& path, std::initializer_list<const char*> extensions,
                                bool logMissing) {
    std::string base = AssetsDir() + "/" + path;
    // The order of the extensions is the order of preference. Each must bring its own dot, and a
    // failed lookup counts as not found.
    for (const char* ext : extensions) {
        std::string f = base + ext;
        std::error_code ec;
        if (fs::exists(f, ec)) return f;
    }
    if (logMissing) LogOnce("missing resource \"" + path + "\"");
    return "";
}

bool Resources::TemplateLoading(const std::string& path) {
    const auto& l = cache().loading;
    return std::find(l.begin(), l.end(), path) != l.end();
}

// Destroys the templates, so pointers from LoadTemplate must not be used afterwards. The loading
// list is left as it is.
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
    // A missing list is not an error and gives no scenes; one that does not parse is logged.
    if (!in) return out;
    // The extra parentheses keep this from being read as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json j;
    std::string why;
    if (!ParseJson(text, j, why)) {
        LogError(assetsDir + "/build.json: not valid JSON: " + why);
        return out;
    }
    // Entries that are not strings are skipped, so ["A", 3, "B"] gives A and B.
    if (j.is_object() && j.contains("scenes") && j["scenes"].is_array())
        for (const auto& s : j["scenes"])
            if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

std::string Resources::DefaultAssetsDir() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("ARTILLERY_ASSETS"); env && *env) return env;
    return ARTILLERY_ASSETS_DIR;
}

}  // namespace pf
