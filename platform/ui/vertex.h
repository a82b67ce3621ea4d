// The plain vertex list of a UI graphic, handed to mesh effects, and a pool of such lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace pf {

struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color32&) const = default;
    // Each channel clamped to 0..1, times 255, rounded to the nearest (a tie to the even one).
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// A vertex in the graphic's own space (pixels of its rectangle, pivot at the origin).
struct UIVertex {
    Vector3 position;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
};

// Reusable lists, so that effects rebuilt every frame allocate nothing. Main thread only.
template <class T>
class ListPool {
public:
    static std::vector<T>* Get() {
        auto& free = pool();
        if (free.empty()) return new std::vector<T>();
        std::vector<T>* v = free.back().release();
        free.pop_back();
        return v;
    }
    static void Release(std::vector<T>* v) {
        if (!v) return;
        v->clear();
        pool().emplace_back(v);
    }

private:
    static std::vector<std::unique_ptr<std::vector<T>>>& pool() {
        static std::vector<std::unique_ptr<std::vector<T>>> p;
        return p;
    }
};

}  // namespace pf
