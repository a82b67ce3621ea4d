#include "platform/random.h"

#include <cmath>

namespace pf {
namespace {
// SplitMix64 seeded xorshift: small, fast and the same on every platform.
uint64_t g_state = 0x9E3779B97F4A7C15ull;

uint64_t Next() {
    uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) { g_state = seed; }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Next() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so both ends are reachable.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }

Vector3 Random::onUnitSphere() {
    // Uniform in height and in angle round the axis: uniform over the sphere.
    const float z = Range(-1.0f, 1.0f);
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return Vector3{r * std::cos(angle), r * std::sin(angle), z}.normalized();
}

}  // namespace pf
