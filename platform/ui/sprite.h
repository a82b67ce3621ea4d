// Sprites: pictures for UI images, by resource path ("UI/game/btn_fire" is assets/UI/game/btn_fire.png).
// The size is read from the file at once, the pixels only when a renderer first asks for them. An optional
// assets/<path>.sprite.json gives { "border": [left, bottom, right, top], "pivot": [x, y], "pixelsPerUnit": 100 }.
#pragma once

#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/registry.h"

namespace pf {

class Texture2D;

class Sprite {
public:
    std::string path;     // resource path, empty for a sprite made at run time
    Rect rect;            // the picture's pixels in its texture
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border;       // left, bottom, right, top in pixels (sliced images)
    float pixelsPerUnit = 100.0f;

    Vector2 size() const { return {rect.width, rect.height}; }
    // The pixels; loaded on first use. Empty when the file cannot be read.
    const Texture2D& texture() const;
    // Texture coordinates of the picture: (uMin, vMin, uMax, vMax).
    Vector4 uv() const;

    // The sprite at a resource path, shared for the engine's lifetime. None, with one log line naming the
    // path, when there is no such picture.
    static std::shared_ptr<const Sprite> Load(const std::string& path);
    // A sprite over a texture made at run time.
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                                Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

private:
    std::string file_;
    mutable std::shared_ptr<Texture2D> texture_;
    int textureWidth_ = 0, textureHeight_ = 0;
    friend struct SpriteLoader;
};

using SpriteRef = std::shared_ptr<const Sprite>;

// A sprite field in a file is its resource path; a missing picture leaves the field empty (and is logged).
template <>
struct FieldTraits<SpriteRef> {
    static bool Read(const Json& j, SpriteRef& v, LoadContext&, std::string& err) {
        if (j.is_null()) { v = nullptr; return true; }
        if (!j.is_string()) { err = "expected a sprite path"; return false; }
        v = Sprite::Load(j.get<std::string>());
        return true;
    }
    static Json Write(const SpriteRef& v) { return v && !v->path.empty() ? Json(v->path) : Json(nullptr); }
    static void Copy(const SpriteRef& s, SpriteRef& d, const CloneMap&) { d = s; }
};

}  // namespace pf
