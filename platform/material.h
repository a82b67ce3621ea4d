// Materials: a shader name with colour, float and texture properties. Loaded by resource path
// ("Material/Camera" is assets/Material/Camera.json); headless nothing is drawn with them.
//
//   { "shader": "Hidden/Gray", "color": [1, 1, 1, 1],
//     "floats": { "_Intensity": 1 }, "colors": { "_Anim": [1, 0, 0, 1] }, "mainTexture": "Textures/Noise" }
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/math.h"

namespace pf {

class Texture2D;

class Material {
public:
    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}
    // A copy is an instance of its own: setting a property on it leaves the original alone.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader;
    std::shared_ptr<Texture2D> mainTexture;

    // "_Color" is the main colour.
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }

    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    // 0 for a property never set.
    float GetFloat(const std::string& property) const;
    void SetColor(const std::string& property, Color value) { colors_[property] = value; }
    // White for "_Color" never set, clear for any other.
    Color GetColor(const std::string& property) const;
    bool HasProperty(const std::string& property) const;
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Color>& colors() const { return colors_; }

    // The shared material at a resource path, loaded once per run of the engine. None, with one log line
    // naming the path, when the file is missing or cannot be read.
    static std::shared_ptr<Material> Load(const std::string& path);
    // Reads a material file's text; false with a reason.
    static bool FromJsonText(const std::string& text, Material& out, std::string& error);

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
};

// Per-renderer values drawn over a shared material (MeshRenderer::SetPropertyBlock), so copies that share
// one material can each carry their own and still be drawn together as instances of it.
class MaterialPropertyBlock {
public:
    void SetColor(const std::string& property, Color value) { colors_[property] = value; }
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    // Clear (0) for a property never set.
    Color GetColor(const std::string& property) const;
    float GetFloat(const std::string& property) const;
    bool HasProperty(const std::string& property) const;
    bool isEmpty() const { return colors_.empty() && floats_.empty(); }
    void Remove(const std::string& property) {
        colors_.erase(property);
        floats_.erase(property);
    }
    void Clear() {
        colors_.clear();
        floats_.clear();
    }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
};

}  // namespace pf
