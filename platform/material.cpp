/*
 * Turns material files into Material objects and shares them while an engine runs. Material::Load
 * looks in the engine's MaterialCache first and otherwise finds the JSON file, parses it through
 * FromJsonText and stores the result. Parsing fetches the main texture through a second map in the
 * same cache, keyed by file rather than resource path. With no current engine both steps still
 * work, but each call builds a new object. The property getters fall back to fixed defaults for
 * names that were not set.
 */
#include "platform/material.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/json.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/texture.h"

namespace pf {
namespace {
// Materials are shared assets: one per path for the engine's lifetime, and so are the images they show (the
// ground and the hills share one), decoded once.
class MaterialCache : public EngineModule {
public:
    // Keyed by the path as the caller wrote it. A null value is a valid entry and records a load
    // that failed.
    std::unordered_map<std::string, std::shared_ptr<Material>> byPath;
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures;  // by file
};
PF_MODULE(MaterialCache, 0);

// The image of a file, shared within the running engine; none when it cannot be read.
std::shared_ptr<Texture2D> LoadImageFile(const std::string& file) {
    Engine* e = Engine::current();
    // Without an engine, or without this module in it, cache is null and the image is decoded
    // afresh on each call.
    MaterialCache* cache = e ? e->module<MaterialCache>() : nullptr;
    if (cache)
        if (auto it = cache->textures.find(file); it != cache->textures.end()) return it->second;
    auto tex = std::make_shared<Texture2D>();
    if (!tex->LoadImage(file)) return nullptr;
    // Stored only after a successful decode, so an unreadable image is tried again the next time a
    // material asks for it.
    if (cache) cache->textures[file] = tex;
    return tex;
}

// Supplies the context that FieldTraits::Read requires. A material file has no game objects to
// refer to, so a lookup yields null.
struct NoObjects : LoadContext {
    GameObject* ResolveObject(const std::string&) override { return nullptr; }
};

// Reads and parses one material without touching byPath; Load does the caching. Null means the
// file was not found, could not be opened or was rejected by the parser.
std::shared_ptr<Material> LoadFile(const std::string& path) {
    std::string file = Resources::FindFile(path, {".json"});
    if (file.empty()) return nullptr;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto m = std::make_shared<Material>();
    std::string error;
    // Copying from rdbuf leaves the state of the stream itself alone, so a false stream here means
    // the open failed. The message below relies on this to choose between the two reasons.
    if (!in || !Material::FromJsonText(text.str(), *m, error)) {
        LogError("material \"" + path + "\": " + (in ? error : "cannot be read"));
        return nullptr;
    }
    // The resource path stands in for a missing name, so a loaded material can still be
    // identified.
    if (m->name.empty()) m->name = path;
    return m;
}
}  // namespace

float Material::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    if (it != colors_.end()) return it->second;
    // A missing "_Color" must be white, so that a material without a colour does not come out
    // transparent black.
    return property == "_Color" ? Color::white() : Color::clear();
}

bool Material::HasProperty(const std::string& property) const {
    return floats_.count(property) != 0 || colors_.count(property) != 0;
}

// Fills the output as it goes, so a failure part way leaves the earlier keys applied. Callers
// should drop the object when this returns false, as LoadFile does.
bool Material::FromJsonText(const std::string& text, Material& out, std::string& error) {
    Json doc;
    std::string why;
    if (!ParseJson(text, doc, why) || !doc.is_object()) {
        // The reason is empty when the text parses but is, say, an array, and then no colon is
        // added.
        error = "not a JSON object" + (why.empty() ? "" : ": " + why);
        return false;
    }
    NoObjects ctx;
    std::string err;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        // Top-level keys that start with an underscore are skipped, so they never reach the
        // unknown key error. Property names inside "floats" and "colors" are not filtered this
        // way.
        if (key.empty() || key[0] == '_') continue;
        if (key == "name" || key == "shader") {
            if (!v.is_string()) { error = "\"" + key + "\" must be a string"; return false; }
            (key == "name" ? out.name : out.shader) = v.get<std::string>();
        } else if (key == "color") {
            Color c;
            if (!FieldTraits<Color>::Read(v, c, ctx, err)) { error = "\"color\": " + err; return false; }
            // Writes the same "_Color" entry that "colors" can set, so if a file gives both, the
            // one visited later wins.
            out.SetColor(c);
        } else if (key == "floats") {
            if (!v.is_object()) { error = "\"floats\" must map names to numbers"; return false; }
            for (auto f = v.begin(); f != v.end(); ++f) {
                if (!f.value().is_number()) { error = "float \"" + f.key() + "\" must be a number"; return false; }
                out.SetFloat(f.key(), f.value().get<float>());
            }
        } else if (key == "colors") {
            if (!v.is_object()) { error = "\"colors\" must map names to colours"; return false; }
            for (auto c = v.begin(); c != v.end(); ++c) {
                Color col;
                if (!FieldTraits<Color>::Read(c.value(), col, ctx, err)) {
                    error = "colour \"" + c.key() + "\": " + err;
                    return false;
                }
                out.SetColor(c.key(), col);
            }
        } else if (key == "mainTexture") {
            if (!v.is_string()) { error = "\"mainTexture\" must be a resource path"; return false; }
            std::string file = Resources::FindFile(v.get<std::string>(), {".png", ".jpg"});
            // A texture problem does not reject the material: it loads with mainTexture unchanged.
            if (!file.empty()) {
                if (auto tex = LoadImageFile(file)) out.mainTexture = std::move(tex);
                else LogError("texture \"" + v.get<std::string>() + "\" cannot be read");
            }
        } else {
            error = "unknown key \"" + key + "\"";
            return false;
        }
    }
    return true;
}

std::shared_ptr<Material> Material::Load(const std::string& path) {
    Engine* e = Engine::current();
    MaterialCache* cache = e ? e->module<MaterialCache>() : nullptr;
    if (!cache) return LoadFile(path);
    auto it = cache->byPath.find(path);
    if (it != cache->byPath.end()) return it->second;
    auto m = LoadFile(path);
    // A null result is stored too, so a bad path is not searched for or parsed again while this
    // cache lives.
    cache->byPath[path] = m;
    return m;
}

// The default is clear for "_Color" as well, unlike Material::GetColor. Use HasProperty to tell an
// unset colour from one set to clear.
Color MaterialPropertyBlock::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

float MaterialPropertyBlock::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

bool MaterialPropertyBlock::HasProperty(const std::string& property) const {
    return colors_.count(property) > 0 || floats_.count(property) > 0;
}

}  // namespace pf
