// Float RGBA textures, pixels indexed x + y * width, bottom row first.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace pf {

class Texture2D {
public:
    Texture2D() = default;
    Texture2D(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;

    Color GetPixel(int x, int y) const;  // clamped to the edges
    void SetPixel(int x, int y, Color c);
    const std::vector<Color>& GetPixels() const { return pixels_; }
    void SetPixels(std::vector<Color> pixels);
    // Bilinear sample at normalised (u, v); texel centres lie at (i + 0.5) / size, clamped at the borders.
    Color GetPixelBilinear(float u, float v) const;
    void Apply() {}

    // PNG (or any format stb reads), 8-bit channels scaled to [0, 1]. Empty texture and false on failure.
    bool LoadImage(const std::string& path, std::string* error = nullptr);
    bool SavePng(const std::string& path) const;
    // The raw float form: a small header and width*height RGBA floats.
    bool SaveRaw(const std::string& path) const;
    bool LoadRaw(const std::string& path, std::string* error = nullptr);

private:
    int width_ = 0, height_ = 0;
    std::vector<Color> pixels_;
};

}  // namespace pf
