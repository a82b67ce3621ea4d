/*
 * Builds the meshes of the six built-in shapes from formulas and keeps one shared copy of each by
 * name. A builder fills an empty mesh with vertices through Add, joins them into triangles by
 * index and ends in Finish, which names the mesh and measures its bounds. Round shapes sweep a
 * profile about the y axis with Revolve. AddQuad and AddTri choose the winding from the stored
 * normals, so vertices must be added with their normals before a face uses them. Get runs a
 * builder on the first request for a name and answers later ones from its map.
 */
#include "platform/render/primitives.h"

#include <cmath>
#include <map>
#include <mutex>

namespace pf {
namespace {

// Adds a vertex and returns its index.
uint32_t Add(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    // The three arrays grow together, so one index finds a vertex's position, normal and texture
    // coordinates.
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// a, b, c, d go round a face; the face is wound so that it is seen from the side its normal points to.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const Vector3 n = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    // If the cross product disagrees with the normals of two opposite corners, both triangles are
    // reversed, so callers may list the corners in either direction round the face.
    if (Vector3::Dot(n, m.normals[a] + m.normals[c]) >= 0.0f) {
        m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
    } else {
        m.triangles.insert(m.triangles.end(), {a, c, b, a, d, c});
    }
}

// Settles the winding as AddQuad does, but sums all three normals, since those round a pole lean
// different ways.
void AddTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vector3 n = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    if (Vector3::Dot(n, m.normals[a] + m.normals[b] + m.normals[c]) >= 0.0f) m.triangles.insert(m.triangles.end(), {a, b, c});
    else m.triangles.insert(m.triangles.end(), {a, c, b});
}

// A surface of revolution round y: profile points (radius, height, normal in the r-y plane).
struct ProfilePoint {
    float r, y, nr, ny;
};
// Lays down a row of segments + 1 vertices for each profile point, then joins neighbouring rows.
// It needs at least two profile points and one segment, as rows - 1 and segments are both
// divisors. A sphere of 12 rings and 16 segments gets 13 x 17 = 221 vertices.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const int rows = static_cast<int>(profile.size());
    for (int i = 0; i < rows; ++i) {
        // The last vertex of a row lies where the first does but has u = 1 instead of 0; sharing
        // one vertex would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            const ProfilePoint& p = profile[i];
            Add(m, {p.r * c, p.y, p.r * sn}, Vector3{p.nr * c, p.ny, p.nr * sn}.normalized(),
                {static_cast<float>(s) / segments, static_cast<float>(i) / (rows - 1)});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i + 1 < rows; ++i) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = base + i * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
            // A row of zero radius is a single point, where one of a quad's two triangles would
            // have no area, so only the other is added. The threshold allows for rounding: the
            // sine of a float pi is not exactly 0.
            if (profile[i].r < 1e-6f) AddTri(m, a, c, d);
            else if (profile[i + 1].r < 1e-6f) AddTri(m, a, b, d);
            else AddQuad(m, a, b, c, d);
        }
    }
}

// A flat disc at height y facing up (up > 0) or down.
void Cap(Mesh& m, float y, float r, int segments, float up) {
    const Vector3 n{0, up, 0};
    const uint32_t centre = Add(m, {0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        Add(m, {r * std::cos(a), y, r * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    // The order round the rim is the same for both caps; AddTri reverses it where the normal asks
    // for it.
    for (int s = 0; s < segments; ++s) AddTri(m, centre, first + s, first + s + 1);
}

// The name has to be one that Get knows, because a mesh field is written to a file as its mesh's
// name.
Mesh Finish(Mesh m, const char* name) {
    m.name = name;
    m.RecalculateBounds();
    return m;
}

}  // namespace

// Each face has four vertices of its own, 24 in all, because a corner belongs to three faces with
// different normals.
Mesh Primitives::Cube() {
    Mesh m;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {1.0f, -1.0f}) {
            const Vector3 n = axes[axis] * side;
            // Taking the next two axes in cyclic order makes u x v point along the positive axis,
            // so AddQuad keeps the order for side 1 and reverses it for side -1.
            const Vector3 u = axes[(axis + 1) % 3] * 0.5f, v = axes[(axis + 2) % 3] * 0.5f;
            const Vector3 c = n * 0.5f;
            const uint32_t a = Add(m, c - u - v, n, {0, 0}), b = Add(m, c + u - v, n, {1, 0});
            const uint32_t cc = Add(m, c + u + v, n, {1, 1}), d = Add(m, c - u + v, n, {0, 1});
            AddQuad(m, a, b, cc, d);
        }
    }
    return Finish(std::move(m), "Cube");
}

Mesh Primitives::Sphere(int rings, int segments) {
    Mesh m;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        const float t = Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);  // from the bottom pole
        const float r = std::sin(t), y = -std::cos(t);
        // On a sphere round the origin the normal is the direction from the centre, so the same
        // pair gives the normal and, halved, the position.
        profile.push_back({0.5f * r, 0.5f * y, r, y});
    }
    Revolve(m, profile, segments);
    return Finish(std::move(m), "Sphere");
}

Mesh Primitives::Cylinder(int segments) {
    Mesh m;
    Revolve(m, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}}, segments);
    // The caps bring their own rim vertices, facing up or down instead of outwards, which keeps
    // the edge sharp in the lighting.
    Cap(m, 1.0f, 0.5f, segments, 1.0f);
    Cap(m, -1.0f, 0.5f, segments, -1.0f);
    return Finish(std::move(m), "Cylinder");
}

Mesh Primitives::Capsule(int rings, int segments) {
    Mesh m;
    std::vector<ProfilePoint> profile;
    // Bottom half sphere, the straight middle, the top half sphere; radius 0.5, total height 2.
    for (int i = 0; i <= rings; ++i) {
        const float t = 0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({0.5f * std::sin(t), -0.5f - 0.5f * std::cos(t), std::sin(t), -std::cos(t)});
    }
    // The first loop ended at radius 0.5, y = -0.5, and this one starts at radius 0.5, y = 0.5;
    // Revolve joins those two rows into the straight middle.
    for (int i = 0; i <= rings; ++i) {
        const float t = 0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t), std::cos(t), std::sin(t)});
    }
    Revolve(m, profile, segments);
    return Finish(std::move(m), "Capsule");
}

Mesh Primitives::Plane(int cells) {
    Mesh m;
    const Vector3 up = Vector3::up();
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
            Add(m, {10.0f * u - 5.0f, 0, 10.0f * v - 5.0f}, up, {u, v});
        }
    // Cells share their corners here, as one normal fits the whole plane: 10 cells a side make 121
    // vertices and 200 triangles.
    const uint32_t stride = static_cast<uint32_t>(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const uint32_t a = z * stride + x;
            AddQuad(m, a, a + 1, a + stride + 1, a + stride);
        }
    return Finish(std::move(m), "Plane");
}

Mesh Primitives::Quad() {
    Mesh m;
    const Vector3 n = Vector3::back();
    const uint32_t a = Add(m, {-0.5f, -0.5f, 0}, n, {0, 0}), b = Add(m, {0.5f, -0.5f, 0}, n, {1, 0});
    const uint32_t c = Add(m, {0.5f, 0.5f, 0}, n, {1, 1}), d = Add(m, {-0.5f, 0.5f, 0}, n, {0, 1});
    AddQuad(m, a, b, c, d);
    return Finish(std::move(m), "Quad");
}

std::shared_ptr<Mesh> Primitives::Get(const std::string& name) {
    // Built once and never changed afterwards, so sharing them between engines is safe.
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<Mesh>> made;
    // Held while a shape is built too, so two threads asking for the same name get one mesh.
    std::lock_guard guard(lock);
    // Both names lead to one entry, so a field read as "Box" is written back as "Cube".
    const std::string key = name == "Box" ? "Cube" : name;
    if (auto it = made.find(key); it != made.end()) return it->second;
    Mesh m;
    if (key == "Cube") m = Cube();
    else if (key == "Sphere") m = Sphere();
    else if (key == "Cylinder") m = Cylinder();
    else if (key == "Capsule") m = Capsule();
    else if (key == "Plane") m = Plane();
    else if (key == "Quad") m = Quad();
    else return nullptr;
    auto shared = std::make_shared<Mesh>(std::move(m));
    made[key] = shared;
    return shared;
}

}  // namespace pf
