/*
 * Stores float RGBA pixels in one vector, bottom row first, and converts them to and from image
 * files. Pixel reads clamp to the edges, while writes outside the texture are ignored. PNG saving
 * rounds to 8 bits and limits channels to 0 to 1; the raw form keeps the floats as they are. Image
 * rows run top first, so both LoadImage and SavePng flip them.
 */
#include "platform/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace pf {

// Negative sizes become 0. The pixel count uses the members, not the arguments, and relies on them
// being declared before pixels_.
Texture2D::Texture2D(int width, int height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color::clear()) {}

Color Texture2D::GetPixel(int x, int y) const {
    // An empty texture has no edge to clamp to: the upper bound would be -1.
    if (pixels_.empty()) return Color::clear();
    x = Mathf::Clamp(x, 0, width_ - 1);
    y = Mathf::Clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_)];
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_)] = c;
}

void Texture2D::SetPixels(std::vector<Color> pixels) {
    // A vector of the wrong size is dropped silently, which keeps the pixel count equal to width
    // times height.
    if (pixels.size() == pixels_.size()) pixels_ = std::move(pixels);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (pixels_.empty()) return Color::clear();
    // With width 4, u = 0.5 gives fx = 1.5, so x0 = 1 and tx = 0.5: halfway between texels 1 and
    // 2.
    float fx = u * static_cast<float>(width_) - 0.5f;
    float fy = v * static_cast<float>(height_) - 0.5f;
    // floor, not a plain cast: at u = 0, fx is -0.5 and must give x0 = -1 with tx = 0.5. A cast
    // would give 0 and a negative weight.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0);
    Color c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
    auto mix = [](Color p, Color q, float t) {
        return Color{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    };
    return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

bool Texture2D::LoadImage(const std::string& path, std::string* error) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes the data RGBA whatever the file holds; n only reports the file's
    // own count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = std::string("cannot read image ") + path + ": " + stbi_failure_reason();
        *this = Texture2D();
        return false;
    }
    *this = Texture2D(w, h);
    name = path;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With h = 3, row y = 0 is read from image row 2.
            const unsigned char* p = data + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
            pixels_[static_cast<size_t>(x) + static_cast<size_t>(y) * w] =
                Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        }
    stbi_image_free(data);
    return true;
}

bool Texture2D::SavePng(const std::string& path) const {
    if (pixels_.empty()) return false;
    std::vector<unsigned char> out(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Color c = pixels_[static_cast<size_t>(x) + static_cast<size_t>(y) * width_];
            unsigned char* p = out.data() + (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4;
            const float ch[4] = {c.r, c.g, c.b, c.a};
            // Adding 0.5 rounds to nearest: 0.5 becomes 128, and 1.0 gives 255.5, which truncates
            // to 255.
            for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(Mathf::Clamp01(ch[i]) * 255.0f + 0.5f);
        }
    return stbi_write_png(path.c_str(), width_, height_, 4, out.data(), width_ * 4) != 0;
}

namespace {
constexpr char kRawMagic[8] = {'R', 'G', 'B', 'A', 'F', '3', '2', '\n'};
}

// Writes the magic, two 32-bit sizes and the pixel memory as it stands, so byte order and the
// layout of Color are part of the format.
bool Texture2D::SaveRaw(const std::string& path) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(kRawMagic, sizeof kRawMagic);
    const int32_t dims[2] = {width_, height_};
    f.write(reinterpret_cast<const char*>(dims), sizeof dims);
    f.write(reinterpret_cast<const char*>(pixels_.data()), static_cast<std::streamsize>(pixels_.size() * sizeof(Color)));
    return static_cast<bool>(f);
}

bool Texture2D::LoadRaw(const std::string& path, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    char magic[8] = {};
    int32_t dims[2] = {0, 0};
    // Sizes are checked before anything is allocated, up to 67,108,864 pixels; the 64-bit product
    // cannot overflow.
    if (!f.read(magic, sizeof magic) || std::memcmp(magic, kRawMagic, sizeof magic) != 0 ||
        !f.read(reinterpret_cast<char*>(dims), sizeof dims) || dims[0] < 0 || dims[1] < 0 ||
        static_cast<int64_t>(dims[0]) * dims[1] > (1 << 26)) {
        if (error) *error = "not a float texture: " + path;
        return false;
    }
    // Reading into a temporary leaves this texture unchanged when the file is cut short, unlike
    // LoadImage, which empties it on failure.
    Texture2D t(dims[0], dims[1]);
    if (!f.read(reinterpret_cast<char*>(t.pixels_.data()), static_cast<std::streamsize>(t.pixels_.size() * sizeof(Color)))) {
        if (error) *error = "truncated float texture: " + path;
        return false;
    }
    t.name = path;
    *this = std::move(t);
    return true;
}

}  // namespace pf
