/*
 * Finds picture files, reads their size and optional settings, and hands them out as shared
 * sprites. Load looks in the cache held by the current engine and goes to SpriteLoader on a miss,
 * which reads the sidecar before the sprite is given out. The pixels wait until texture() is first
 * called. Sprites from Create wrap an existing texture and bypass both the cache and the files.
 */
#include "platform/ui/sprite.h"

#include <stb_image.h>

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/texture.h"

namespace pf {
namespace {
class SpriteCache : public EngineModule {
public:
    std::unordered_map<std::string, SpriteRef> byPath;  // none for a missing picture
};
PF_MODULE(SpriteCache, 0);

// Overwrites only the settings the file names. On false, s may be partly filled, so the caller
// must drop it.
bool ReadSidecar(const std::string& file, Sprite& s, std::string& error) {
    std::ifstream in(file);
    // The sidecar is optional: when it cannot be opened, the defaults in s stand and this counts
    // as success.
    if (!in) return true;
    std::stringstream text;
    text << in.rdbuf();
    Json j;
    std::string why;
    if (!ParseJson(text.str(), j, why) || !j.is_object()) {
        error = file + ": not a JSON object" + (why.empty() ? "" : ": " + why);
        return false;
    }
    std::string err;
    // Fills the four floats from x onward, so the file's order of left, bottom, right, top becomes
    // x, y, z, w.
    if (j.contains("border") && !ReadFloats(j["border"], &s.border.x, 4, err)) { error = file + ": border: " + err; return false; }
    if (j.contains("pivot") && !ReadFloats(j["pivot"], &s.pivot.x, 2, err)) { error = file + ": pivot: " + err; return false; }
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0.0f) {
            error = file + ": pixelsPerUnit must be a positive number";
            return false;
        }
        s.pixelsPerUnit = j["pixelsPerUnit"].get<float>();
    }
    return true;
}
}  // namespace

struct SpriteLoader {
    static SpriteRef FromFile(const std::string& path) {
        std::string file = Resources::FindFile(path, {".png", ".jpg"});
        if (file.empty()) return nullptr;
        int w = 0, h = 0, n = 0;
        // Reads only the picture's header, which gives the size without decoding any pixels.
        if (!stbi_info(file.c_str(), &w, &h, &n) || w <= 0 || h <= 0) {
            LogError("sprite \"" + path + "\": " + file + " is not a readable picture");
            return nullptr;
        }
        auto s = std::make_shared<Sprite>();
        s->path = path;
        s->file_ = file;
        s->rect = {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
        s->textureWidth_ = w;
        s->textureHeight_ = h;
        std::string error;
        // The extension is swapped: "btn_fire.png" looks for "btn_fire.sprite.json" beside it. A
        // faulty sidecar rejects the whole sprite, so none is shown with half its settings.
        if (!ReadSidecar(file.substr(0, file.rfind('.')) + ".sprite.json", *s, error)) {
            LogError("sprite \"" + path + "\": " + error);
            return nullptr;
        }
        return s;
    }
};

const Texture2D& Sprite::texture() const {
    if (!texture_) {
        // Set before loading, so a failed load leaves an empty texture in place and is neither
        // tried nor logged again.
        texture_ = std::make_shared<Texture2D>();
        if (!file_.empty()) {
            std::string error;
            if (!texture_->LoadImage(file_, &error)) LogError("sprite \"" + path + "\": " + error);
        }
    }
    return *texture_;
}

Vector4 Sprite::uv() const {
    // Without a known texture size the rectangle's own size stands in. For a rectangle at x 64, y
    // 0, 32 by 32, in a texture of 128 by 64, the result is (0.5, 0, 0.75, 0.5).
    const float tw = textureWidth_ > 0 ? static_cast<float>(textureWidth_) : rect.width;
    const float th = textureHeight_ > 0 ? static_cast<float>(textureHeight_) : rect.height;
    if (tw <= 0.0f || th <= 0.0f) return {0.0f, 0.0f, 1.0f, 1.0f};
    return {rect.x / tw, rect.y / th, (rect.x + rect.width) / tw, (rect.y + rect.height) / th};
}

SpriteRef Sprite::Load(const std::string& path) {
    Engine* e = Engine::current();
    SpriteCache* cache = e ? e->module<SpriteCache>() : nullptr;
    // With no engine there is nowhere to share from, so each call builds a new sprite.
    if (!cache) return SpriteLoader::FromFile(path);
    auto it = cache->byPath.find(path);
    if (it != cache->byPath.end()) return it->second;
    SpriteRef s = SpriteLoader::FromFile(path);
    // Failures are stored too, so a missing or unreadable picture costs one search; a file added
    // later is not noticed while this cache lives.
    cache->byPath[path] = s;
    return s;
}

SpriteRef Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->rect = rect;
    s->pivot = pivot;
    // Zero or a negative value falls back to the default of 100.
    s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    if (texture) {
        s->textureWidth_ = texture->width();
        s->textureHeight_ = texture->height();
    }
    // Moved last, because the size is read through the pointer above.
    s->texture_ = std::move(texture);
    return s;
}

}  // namespace pf
