// Math in the engine's frame: left-handed, y up, +z forward, +x right.
// Single precision throughout; Euler angles in degrees, applied z, then x, then y.
#pragma once

#include <cmath>
#include <cstdint>

namespace pf {

// Stateless scalar helpers in single precision. The vector, quaternion and colour types below rely
// on them for clamping and unit conversion.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float, so a test for less than this on a squared length is really a
    // test for zero. It is far too small to serve as a tolerance for rounding error.
    static constexpr float Epsilon = 1.401298e-45f;
    // NaN fails both comparisons and comes back unchanged. The limits must be given in order.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    // Clamping t keeps the result between the end points: from 2 to 10 by 0.25 gives 4, and t = 3
    // gives 10. Use the unclamped form to extrapolate.
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // The inverse of Lerp, also for a descending range: from 10 to 0 the value 7.5 gives 0.25. An
    // empty range returns 0 rather than dividing by zero.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    static float MoveTowards(float cur, float target, float maxDelta);
    // Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float from, float to);
    // Rounding down makes negative input wrap upwards: -1 with length 5 gives 4, where fmod would
    // give -1. The clamp absorbs rounding error, so the result can occasionally equal length. The
    // length must not be zero.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    // Folds a wrap of twice the length into a triangle wave: 7 with length 5 gives 5 - |7 - 5| =
    // 3.
    static float PingPong(float t, float length) { t = Repeat(t, length * 2.0f); return length - std::fabs(t - length); }
    // Zero counts as positive, so the result is never 0.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static bool Approximately(float a, float b);
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // As with the other two conversions, the value must fit in an int.
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
};

// A plain value type passed by copy. Adding or scaling returns a new vector, and only the compound
// assignments change one in place.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison of components, as in the other types here; use Mathf::Approximately on
    // components that come from arithmetic.
    bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared, provided the limit is squared as well.
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta);
    static float Angle(Vector2 from, Vector2 to);
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Deliberately implicit, so a Vector2 can be passed where a Vector3 is expected and gets z =
    // 0. The way back is explicit because it loses z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    bool operator==(const Vector3&) const = default;
    // Any index other than 0 and 1 selects z, so a loop over components must stay within 0 to 2.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    explicit operator Vector2() const { return {x, y}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Shorter than 1e-5 normalises to zero.
    Vector3 normalized() const;
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: up cross forward is right, forward cross up is
    // left. LookRotation depends on this to build its axes.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies component by component, for example to apply a scale per axis; it is not a dot
    // product.
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Normalize(Vector3 v) { return v.normalized(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // Removes the part of v along the normal, which need not be unit length. A zero normal returns
    // v unchanged, since its projection is zero.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    // Unsigned angle in degrees.
    static float Angle(Vector3 from, Vector3 to);
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Works per component, so the result can be a corner equal to neither input: (1, 5, 0) and (2,
    // 3, 0) give (1, 3, 0). Bounds::Encapsulate uses this pair to grow a box.
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Pass w = 1 for a point, which a matrix can translate, and w = 0 for a direction, which it
    // cannot.
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    bool operator==(const Vector4&) const = default;
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
};

// A rotation, expected to have unit length. The public fields and constructor do not enforce that,
// so hand-made values should go through normalized.
struct Quaternion {
    // The default is the identity rotation, not all zeros.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components, so q and its negation differ here although they rotate alike; Angle
    // treats them as equal.
    bool operator==(const Quaternion&) const = default;
    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const;
    // Only flips the vector part, which is the true inverse for unit length alone. Normalise first
    // if the length may have drifted.
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Identity for a zero forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // For unit quaternions this is the cosine of half the angle between them, and a negative value
    // means one should be negated before blending.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Inverse(Quaternion q) { return q.inverse(); }
};

struct Color {
    // A default colour is opaque white, so code that needs a transparent one must ask for clear
    // explicitly.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    // Alpha is scaled along with the other channels, and nothing is clamped to 0..1 here or in the
    // sum.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // There is no subtraction operator, so b - a is written as b plus a times -1; alpha is blended
    // like the rest.
    static Color Lerp(Color a, Color b, float t) { t = Mathf::Clamp01(t); return a + (b + a * -1.0f) * t; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// Column-major 4x4 matrix acting on column vectors.
struct Matrix4x4 {
    // Starts as identity, which TRS relies on for its bottom row and inverse for its singular
    // case.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Columns are contiguous, so at(0, 3) is m[12] and a translation occupies m[12] to m[14].
    // Going through at keeps row and column from being swapped.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;      // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;   // affine
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 inverse() const;
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static constexpr Matrix4x4 identity() { return {}; }
};

// An axis-aligned box kept as centre and half size. The default is a box of zero size at the
// origin, not an empty one.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(Vector3 p) const;
    void Encapsulate(Vector3 p);
    // The corners must be ordered per axis, or the extents turn negative and Contains rejects all
    // points. From (0, 0, 0) to (4, 2, 2) the centre is (2, 1, 1) and the extents are (2, 1, 1).
    static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    // The parameter is a distance only while direction has unit length; a negative value gives a
    // point behind the origin.
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The low edges are inside and the high edges outside, so a point on the border of two
    // adjoining rectangles belongs to just one. A rectangle of zero width or height contains
    // nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
};

}  // namespace pf
