// The scene as the main camera sees it: the sky, the sun's shadow map, meshes with their materials lit by the sun
// and the sky, fading into the sky with distance; effects follow (effect_pass).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/camera.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/render/effect_style.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/window/closed_mesh.h"
#include "platform/window/gl_util.h"
#include "platform/window/renderer.h"

namespace pf {
namespace {

struct DrawItem {
    const MeshRenderer* renderer;
    const MeshFilter* filter;
    Matrix4x4 model;
    float depth;  // of the box's centre along the camera's forward axis
    bool blended;
    bool inView;
    void* mesh;  // the renderer's GpuMesh
    Vector3 lo, hi;
    Renderer::Look look;
};

// Walks the active hierarchy in scene order, collecting what draws.
void Collect(GameObject* go, uint32_t mask, std::vector<DrawItem>& items, std::vector<EffectStyle*>& effects,
             const Light*& sun) {
    if (!go->activeInHierarchy()) return;
    for (const auto& c : go->components())
        if (auto* l = dynamic_cast<const Light*>(c.get()); l && l->type == LightType::Directional && l->isActiveAndEnabled())
            sun = l;
    if (mask & (1u << (go->layer & 31))) {
        for (const auto& c : go->components()) {
            Component* comp = c.get();
            if (!comp->alive() || !comp->enabled()) continue;
            if (auto* r = dynamic_cast<MeshRenderer*>(comp)) {
                const MeshFilter* f = go->GetComponent<MeshFilter>();
                if (f && f->mesh() && !f->mesh()->triangles.empty()) items.push_back({r, f, {}, 0.0f, false, false, nullptr, {}, {}, {}});
            } else if (auto* e = dynamic_cast<EffectStyle*>(comp)) {
                effects.push_back(e);
            }
        }
    }
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), mask, items, effects, sun);
}

// Which faces a draw culls. A material's "_Cull" as in its files: 0 (or none) draws both sides, 1 culls front
// faces, 2 back faces. A closed solid culls its back faces anyway, as they are always hidden, and in the shadow
// map its front faces: the far side casts the same shadow and the lit side stays clear of acne. A mirroring
// transform turns the winding over. Open meshes (cut fragments, planes) cast from both sides.
void ApplyCull(int materialCull, bool closed, bool mirrored, bool shadowMap) {
    int cull = shadowMap ? (closed ? 1 : 0) : materialCull == 1 || materialCull == 2 ? materialCull : closed ? 2 : 0;
    if (mirrored && cull) cull = 3 - cull;
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == 1 ? GL_FRONT : GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

bool Mirrors(const Matrix4x4& m) {
    const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                      m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                      m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return det < 0.0f;
}

int ShaderMode(const Material* m) {
    if (!m) return 0;
    if (m->shader.find("Gray") != std::string::npos || m->shader.find("Grey") != std::string::npos) return 2;
    if (m->shader.find("Unlit") != std::string::npos || m->shader.find("Particles") != std::string::npos) return 1;
    return 0;
}

// What a draw takes from a material, and a unit's hit flash (its colour pushed toward white for a moment):
// copies of one material (each unit's own) look alike and batch together.
Renderer::Look LookOf(const Material* m, float flash) {
    Renderer::Look l;
    if (m) l.color = m->color();
    if (flash > 0.0f) {
        const Color c = l.color;
        l.color = Color(c.r + (1 - c.r) * flash, c.g + (1 - c.g) * flash, c.b + (0.9f - c.b) * flash, c.a);
    }
    if (!m) return l;
    l.texture = m->mainTexture.get();
    l.mode = ShaderMode(m);
    l.intensity = m->HasProperty("_Intensity") ? m->GetFloat("_Intensity") : 1.0f;
    l.cull = m->HasProperty("_Cull") ? static_cast<int>(m->GetFloat("_Cull")) : 0;
    return l;
}

// The inverse transpose of the upper 3 x 3, column-major, for normals.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    const float k = 1.0f / det;
    // Inverse is the adjugate over det; its transpose is the cofactor matrix over det.
    const float cof[3][3] = {{A, B, C}, {D, E, F}, {G, H, I}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] * k;
}

// The box round a local box's corners through a matrix.
void Transformed(const Vector3& lo, const Vector3& hi, const Matrix4x4& m, Vector3& outLo, Vector3& outHi) {
    outLo = {1e30f, 1e30f, 1e30f};
    outHi = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        const Vector4 w = m * Vector4{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f};
        outLo = Vector3::Min(outLo, {w.x, w.y, w.z});
        outHi = Vector3::Max(outHi, {w.x, w.y, w.z});
    }
}

// Whether a world box lies wholly beyond one side of the view (GL clip space: -w..w on each axis).
bool OutsideView(const Vector3& lo, const Vector3& hi, const Matrix4x4& viewProj) {
    int out[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const Vector4 c = viewProj * Vector4{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f};
        out[0] += c.x < -c.w, out[1] += c.x > c.w;
        out[2] += c.y < -c.w, out[3] += c.y > c.w;
        out[4] += c.z < -c.w, out[5] += c.z > c.w;
    }
    return std::any_of(std::begin(out), std::end(out), [](int n) { return n == 8; });
}

// Plain items sharing a mesh and a material are drawn as instances from this many copies on.
constexpr int kBatchFrom = 3;

// How far the sun's shadows reach from the camera, and the fog that hides where the world ends.
constexpr float kShadowDistance = 140.0f;
// Nothing stands below this height (the battle's ground is level at 0): the shadow map covers only what is above.
constexpr float kShadowFloor = -1.0f;
constexpr float kFogStart = 60.0f, kFogDensity = 0.008f;

Vector3 Mix(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

struct SkyColors {
    Vector3 horizon, zenith;
};
// A sky gradient from the camera's background colour: hazy and lighter at the horizon, deeper above.
SkyColors SkyFor(const Camera& cam) {
    const Vector3 bg{cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b};
    return {Mix(bg, {0.86f, 0.9f, 0.94f}, 0.45f), bg * 0.85f};
}

}  // namespace

Renderer::GpuMesh* Renderer::MeshFor(const std::shared_ptr<Mesh>& mesh, uint64_t version) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && it->second.owner.lock() == mesh && it->second.version == version) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    GpuMesh g = it != meshes_.end() ? it->second : GpuMesh{};
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    const Mesh& m = *mesh;
    const size_t n = m.vertices.size();
    std::vector<Vector3> normals = m.normals;
    if (normals.size() != n) {
        Mesh copy = m;
        copy.RecalculateNormals();
        normals = std::move(copy.normals);
    }
    std::vector<float> data(n * 8);
    g.lo = n ? m.vertices[0] : Vector3::zero();
    g.hi = g.lo;
    for (size_t i = 0; i < n; ++i) {
        g.lo = Vector3::Min(g.lo, m.vertices[i]);
        g.hi = Vector3::Max(g.hi, m.vertices[i]);
        float* d = &data[i * 8];
        d[0] = m.vertices[i].x, d[1] = m.vertices[i].y, d[2] = m.vertices[i].z;
        d[3] = normals[i].x, d[4] = normals[i].y, d[5] = normals[i].z;
        const Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2{};
        d[6] = uv.x, d[7] = uv.y;
    }
    // Indices past the vertices would read outside the buffer: drop those triangles.
    std::vector<uint32_t> tris;
    tris.reserve(m.triangles.size());
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3)
        if (m.triangles[i] < n && m.triangles[i + 1] < n && m.triangles[i + 2] < n)
            tris.insert(tris.end(), {m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]});
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(uint32_t)), tris.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(tris.size());
    g.closed = IsClosedSolid(m);
    g.version = version;
    g.owner = mesh;
    g.lastUsed = frame_;
    gl::Check("the upload of mesh " + m.name);
    return &(meshes_[mesh.get()] = g);
}

void Renderer::DrawScene(const Camera& cam, int width, int height) {
    const Rect px = cam.pixelRect();
    glViewport(static_cast<GLint>(px.x * scale_), static_cast<GLint>(px.y * scale_),
               static_cast<GLsizei>(px.width * scale_), static_cast<GLsizei>(px.height * scale_));
    const Matrix4x4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    shadowsDrawn_ = false;
    DrawMeshes(cam, viewProj);  // the sky goes in after the opaque items, where they left the depth clear
    DrawEffects(viewProj);
    glViewport(0, 0, width, height);
}

void Renderer::DrawMeshes(const Camera& cam, const Matrix4x4& viewProj) {
    Scene* scene = SceneManager::GetActiveScene();
    effects_.clear();
    if (!scene) {
        BuildEffects(cam);
        ClearView(cam);
        DrawSky(cam, viewProj);
        return;
    }
    std::vector<DrawItem> items;
    const Light* sun = nullptr;
    for (GameObject* root : scene->GetRootGameObjects()) Collect(root, cam.cullingMask, items, effects_, sun);

    // Explosions leave a crater where they go off, once each.
    for (EffectStyle* e : effects_) {
        if (e->kind != EffectStyle::Kind::Explosion || !e->crater) continue;
        if (std::any_of(seenBooms_.begin(), seenBooms_.end(), [e](const Handle<EffectStyle>& h) { return h == e; })) continue;
        seenBooms_.push_back(e);
        craters_.push_back({e->transform()->position(), e->size * 0.8f});
        if (craters_.size() > 48) craters_.erase(craters_.begin());
    }
    seenBooms_.erase(std::remove_if(seenBooms_.begin(), seenBooms_.end(), [](const Handle<EffectStyle>& h) { return !h.alive(); }),
                     seenBooms_.end());

    const Vector3 camPos = cam.transform()->position(), camFwd = cam.transform()->forward();
    for (DrawItem& it : items) {
        it.model = it.renderer->transform()->localToWorldMatrix();
        const Material* m = it.renderer->sharedMaterial().get();
        it.blended = m && m->color().a < 0.999f;
        GpuMesh* g = MeshFor(it.filter->sharedMesh, it.filter->version());
        it.mesh = g;
        Transformed(g->lo, g->hi, it.model, it.lo, it.hi);
        it.inView = g->count > 0 && !OutsideView(it.lo, it.hi, viewProj);
        it.depth = Vector3::Dot((it.lo + it.hi) * 0.5f - camPos, camFwd);
    }
    // Opaque items near to far, so the depth test spares the shading of what they hide; blended ones far to near.
    std::stable_partition(items.begin(), items.end(), [](const DrawItem& d) { return !d.blended; });
    const auto firstBlended = std::find_if(items.begin(), items.end(), [](const DrawItem& d) { return d.blended; });
    std::stable_sort(items.begin(), firstBlended, [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    std::stable_sort(firstBlended, items.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    // The sun: the last active directional light; none leaves the ambient light alone.
    Vector3 toLight{0, 0, 0};
    Color lightColor = Color::black();
    if (sun) {
        toLight = -sun->transform()->forward();
        lightColor = sun->color * sun->intensity;
    }

    // Opaque copies with their own "_Anim" are drawn as instances of their mesh and material, and so
    // are plain items whose mesh and material repeat (trees, fences, units' parts): one draw for each. Opaque,
    // lit items cast the sun's shadows (unlit ones are markers and glows).
    std::vector<Drawn>& instanced = instanced_;
    std::vector<Drawn>& casters = casters_;
    instanced.clear();
    casters.clear();
    std::vector<std::pair<std::pair<const void*, Look>, int>>& repeats = repeats_;
    repeats.clear();
    // Copies with an "_Anim" of their own bob and shade apart; a hit flash ("_Flash") draws a unit alone.
    auto animated = [](const DrawItem& it) {
        const MaterialPropertyBlock& b = it.renderer->propertyBlock();
        return b.HasProperty("_Anim") && !b.HasProperty("_Flash");
    };
    for (DrawItem& it : items) {
        it.look = LookOf(it.renderer->sharedMaterial().get(), it.renderer->propertyBlock().GetFloat("_Flash"));
        if (it.blended || animated(it)) continue;
        const std::pair<const void*, Look> key{it.mesh, it.look};
        auto r = std::find_if(repeats.begin(), repeats.end(), [&](const auto& e) { return e.first == key; });
        if (r == repeats.end()) repeats.push_back({key, 1});
        else ++r->second;
    }
    auto repeated = [&](const DrawItem& it) {
        const std::pair<const void*, Look> key{it.mesh, it.look};
        return std::find_if(repeats.begin(), repeats.end(), [&](const auto& e) { return e.first == key; })->second >= kBatchFrom;
    };
    for (DrawItem& it : items) {
        if (it.blended || static_cast<GpuMesh*>(it.mesh)->count == 0) continue;
        const bool block = animated(it);
        const bool casts = it.renderer->castShadows && (block || ShaderMode(it.renderer->sharedMaterial().get()) != 1);
        const Drawn d{it.renderer, static_cast<GpuMesh*>(it.mesh), it.model, it.lo, it.hi, it.look, !block, casts, it.inView,
                      Mirrors(it.model)};
        if (block || repeated(it)) {
            instanced.push_back(d);
            it.inView = false;  // drawn with its copies
        } else if (casts) {
            casters.push_back(d);
        }
    }
    Matrix4x4 lightVp;
    const bool shadows = sun && DrawShadowMap(cam, sun->transform()->forward(), casters, instanced, lightVp);
    shadowsDrawn_ = shadows;
    // Work for the CPU alone while the rasteriser draws the shadow map, which the lit draws must wait for.
    BuildEffects(cam);
    DrawCanvases();
    canvasesGathered_ = true;
    // Cleared only now: the clear then goes to the rasteriser with what draws over it, not as a batch of its own.
    ClearView(cam);
    const Rect px = cam.pixelRect();
    glViewport(static_cast<GLint>(px.x * scale_), static_cast<GLint>(px.y * scale_),
               static_cast<GLsizei>(px.width * scale_), static_cast<GLsizei>(px.height * scale_));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);  // cut fragments and planes are seen from both sides
    glDisable(GL_BLEND);
    SetLitFrameUniforms(cam, toLight, lightColor, shadows, lightVp, shadowBias_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_ : 0);
    glActiveTexture(GL_TEXTURE0);
    // Animated copies all go to their one draw: off the view they cost only their vertices.
    std::vector<const Drawn*>& copies = drawnRefs_;
    copies.clear();
    for (const Drawn& d : instanced)
        if (!d.plain || d.inView) copies.push_back(&d);
    DrawInstanced(copies, viewProj, false);

    struct Locations {
        GLint model, mvp, normal, color, mode, intensity;
    };
    auto locate = [](GLuint p) {
        return Locations{glGetUniformLocation(p, "uModel"), glGetUniformLocation(p, "uMvp"),
                         glGetUniformLocation(p, "uNormal"), glGetUniformLocation(p, "uColor"),
                         glGetUniformLocation(p, "uMode"), glGetUniformLocation(p, "uIntensity")};
    };
    const Locations plain = locate(litProgram_), withTexture = locate(litTexProgram_);
    GLuint bound = 0;
    bool blending = false;
    for (const DrawItem& it : items) {
        if (it.blended && !blending) {
            blending = true;
            DrawSky(cam, viewProj);
            bound = 0;
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        if (!it.inView) continue;
        const GpuMesh* g = static_cast<const GpuMesh*>(it.mesh);
        const Material* m = it.renderer->sharedMaterial().get();
        const bool textured = m && m->mainTexture;
        const GLuint program = textured ? litTexProgram_ : litProgram_;
        if (program != bound) glUseProgram(bound = program);
        const Locations& u = textured ? withTexture : plain;
        const Matrix4x4 mvp = viewProj * it.model;
        float nm[9];
        NormalMatrix(it.model, nm);
        glUniformMatrix4fv(u.mvp, 1, GL_FALSE, mvp.m);
        glUniformMatrix4fv(u.model, 1, GL_FALSE, it.model.m);
        glUniformMatrix3fv(u.normal, 1, GL_FALSE, nm);
        const Color c = it.look.color;
        glUniform4f(u.color, c.r, c.g, c.b, c.a);
        glUniform1i(u.mode, it.look.mode);
        glUniform1f(u.intensity, it.look.intensity);
        if (textured) glBindTexture(GL_TEXTURE_2D, TextureFor(m->mainTexture));
        ApplyCull(it.look.cull, g->closed && !it.blended, Mirrors(it.model), false);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
        trianglesDrawn_ += g->count / 3;
        gl::Check("mesh " + it.renderer->gameObject()->name);
    }
    if (!blending) DrawSky(cam, viewProj);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Effects gathered here are drawn by DrawEffects.
}

void Renderer::SetLitFrameUniforms(const Camera& cam, const Vector3& toLight, Color lightColor, bool shadows,
                                   const Matrix4x4& lightVp, float shadowBias) {
    const SkyColors sky = SkyFor(cam);
    const Vector3 camPos = cam.transform()->position();
    for (const GLuint p : {litProgram_, litTexProgram_}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uTex"), 0);
        glUniform3f(glGetUniformLocation(p, "uToLight"), toLight.x, toLight.y, toLight.z);
        glUniform3f(glGetUniformLocation(p, "uLightColor"), lightColor.r * 0.8f, lightColor.g * 0.8f, lightColor.b * 0.8f);
        glUniform3f(glGetUniformLocation(p, "uHorizon"), sky.horizon.x, sky.horizon.y, sky.horizon.z);
        glUniform3f(glGetUniformLocation(p, "uZenith"), sky.zenith.x, sky.zenith.y, sky.zenith.z);
        glUniform3f(glGetUniformLocation(p, "uSkyAmbient"), 0.44f, 0.48f, 0.55f);
        glUniform3f(glGetUniformLocation(p, "uGroundAmbient"), 0.3f, 0.27f, 0.22f);
        glUniform3f(glGetUniformLocation(p, "uCamPos"), camPos.x, camPos.y, camPos.z);
        glUniform2f(glGetUniformLocation(p, "uFog"), kFogStart, kFogDensity);
        glUniform1i(glGetUniformLocation(p, "uShadows"), shadows ? 1 : 0);
        glUniform1i(glGetUniformLocation(p, "uShadow"), 1);
        glUniform1f(glGetUniformLocation(p, "uShadowBias"), shadowBias);
        glUniformMatrix4fv(glGetUniformLocation(p, "uLightVp"), 1, GL_FALSE, lightVp.m);
        glUniform1i(glGetUniformLocation(p, "uInstanced"), 0);
        glUniform1f(glGetUniformLocation(p, "uTime"), Time::time());
    }
}

void Renderer::DrawInstanced(const std::vector<const Drawn*>& items, const Matrix4x4& viewProj, bool depthOnly) {
    if (items.empty()) return;
    struct Group {
        GpuMesh* mesh;
        const Material* material;  // the first copy's: the others look the same
        std::vector<const Drawn*> members;
    };
    std::vector<Group> groups;
    for (const Drawn* d : items) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.mesh == d->mesh && g.members[0]->look == d->look;
        });
        if (it == groups.end()) groups.push_back({d->mesh, d->renderer->sharedMaterial().get(), {d}});
        else it->members.push_back(d);
    }
    GLuint program = 0;
    for (const Group& g : groups) {
        GpuMesh* gm = g.mesh;
        const Material* m = g.material;
        const bool textured = !depthOnly && m && m->mainTexture;
        const GLuint want = depthOnly ? depthProgram_ : textured ? litTexProgram_ : litProgram_;
        if (want != program) {
            glUseProgram(program = want);
            glUniformMatrix4fv(glGetUniformLocation(program, "uMvp"), 1, GL_FALSE, viewProj.m);
            glUniform1i(glGetUniformLocation(program, "uInstanced"), 1);
        }
        // Per copy: its model matrix by columns, then its "_Anim".
        instanceData_.clear();
        for (const Drawn* d : g.members) {
            instanceData_.insert(instanceData_.end(), d->model.m, d->model.m + 16);
            // A plain item keeps its material's own shade and stands still.
            const Color a = d->plain ? Color{1, 0, 0, 0} : d->renderer->propertyBlock().GetColor("_Anim");
            instanceData_.insert(instanceData_.end(), {a.r, a.g, a.b, a.a});
        }
        const Look& look = g.members[0]->look;
        glUniform4f(glGetUniformLocation(program, "uColor"), look.color.r, look.color.g, look.color.b, look.color.a);
        glUniform1i(glGetUniformLocation(program, "uMode"), look.mode);
        glUniform1f(glGetUniformLocation(program, "uIntensity"), look.intensity);
        if (textured) glBindTexture(GL_TEXTURE_2D, TextureFor(m->mainTexture));
        // Copies mirrored and not cannot share one culled side.
        const bool mirrored = g.members[0]->mirrored;
        const bool alike = std::all_of(g.members.begin(), g.members.end(), [&](const Drawn* d) { return d->mirrored == mirrored; });
        ApplyCull(look.cull, gm->closed && alike, mirrored, depthOnly);
        glBindVertexArray(gm->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                     instanceData_.data(), GL_STREAM_DRAW);
        for (GLuint k = 0; k < 5; ++k) {
            glEnableVertexAttribArray(3 + k);
            glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, 20 * sizeof(float),
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(k * 4 * sizeof(float))));
            glVertexAttribDivisor(3 + k, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, gm->count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(g.members.size()));
        // The mesh's array object also serves plain draws, which read no instance values.
        for (GLuint k = 0; k < 5; ++k) glDisableVertexAttribArray(3 + k);
        ++drawCalls_;
        if (!depthOnly) {  // the shadow map's draws are not the picture's
            ++instancedDraws_;
            instancesDrawn_ += static_cast<int>(g.members.size());
            trianglesDrawn_ += static_cast<long>(gm->count / 3) * static_cast<long>(g.members.size());
        }
        gl::Check("instances of " + (g.members[0]->renderer->gameObject()->name));
    }
    // Plain draws with these programs follow.
    for (const GLuint p : {litProgram_, litTexProgram_, depthProgram_}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uInstanced"), 0);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
}

void Renderer::ClearView(const Camera& cam) {
    const Color bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawSky(const Camera& cam, const Matrix4x4& viewProj) {
    const SkyColors sky = SkyFor(cam);
    const Vector3 camPos = cam.transform()->position();
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(glGetUniformLocation(skyProgram_, "uInvViewProj"), 1, GL_FALSE, viewProj.inverse().m);
    glUniform3f(glGetUniformLocation(skyProgram_, "uHorizon"), sky.horizon.x, sky.horizon.y, sky.horizon.z);
    glUniform3f(glGetUniformLocation(skyProgram_, "uZenith"), sky.zenith.x, sky.zenith.y, sky.zenith.z);
    glUniform3f(glGetUniformLocation(skyProgram_, "uCamPos"), camPos.x, camPos.y, camPos.z);
    // At the far plane: only the pixels no opaque item covered pass the depth test.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(postVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++drawCalls_;
    gl::Check("the sky");
}

bool Renderer::DrawShadowMap(const Camera& cam, const Vector3& lightDir, const std::vector<Drawn>& casters,
                             const std::vector<Drawn>& instanced, Matrix4x4& lightVp) {
    if (lightDir.sqrMagnitude() < 1e-8f) return false;
    if (!shadowFbo_) {
        glGenTextures(1, &shadowMap_);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Beyond the map's edges its border reads as far away: lit, with no test in the shader.
        const GLfloat far[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Check("the shadow map's set-up");
        if (!complete) {
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowMap_);
            shadowFbo_ = shadowMap_ = 0;
            return false;
        }
    }

    // The light's frame: its forward axis is depth.
    const Vector3 f = lightDir.normalized();
    const Vector3 ref = std::fabs(f.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    const Vector3 r = Vector3::Cross(ref, f).normalized();
    const Vector3 u = Vector3::Cross(f, r);

    // The part of the camera's view out to the shadows' reach that lies above the ground's floor, in the light's
    // frame: what a top-down view shows below the ground would only spread the map's texels thinner.
    const Transform* ct = cam.transform();
    const Vector3 cp = ct->position(), cf = ct->forward(), cr = ct->right(), cu = ct->up();
    const Rect px = cam.pixelRect();
    const float aspect = px.height > 0 ? px.width / px.height : 1.0f;
    const float nearD = cam.nearClipPlane, farD = std::max(nearD + 1.0f, std::min(cam.farClipPlane, kShadowDistance));
    Vector3 corner[8];
    for (int i = 0; i < 8; ++i) {
        const float d = (i & 4) ? farD : nearD;
        const float hh = cam.orthographic ? cam.orthographicSize : d * std::tan(cam.fieldOfView * Mathf::Deg2Rad * 0.5f);
        const float hw = hh * aspect;
        corner[i] = cp + cf * d + cr * (hw * ((i & 1) ? 1.0f : -1.0f)) + cu * (hh * ((i & 2) ? 1.0f : -1.0f));
    }
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    auto take = [&](const Vector3& p) {
        const Vector3 l{Vector3::Dot(p, r), Vector3::Dot(p, u), Vector3::Dot(p, f)};
        lo = Vector3::Min(lo, l);
        hi = Vector3::Max(hi, l);
    };
    for (const Vector3& c : corner)
        if (c.y >= kShadowFloor) take(c);
    // Where the frustum's edges cross the floor (corners differing in one bit share an edge).
    for (int a = 0; a < 8; ++a)
        for (int bit = 1; bit < 8; bit <<= 1) {
            const int b = a | bit;
            if (b == a) continue;
            const Vector3 p = corner[a], q = corner[b];
            if ((p.y < kShadowFloor) != (q.y < kShadowFloor)) take(p + (q - p) * ((kShadowFloor - p.y) / (q.y - p.y)));
        }
    if (lo.x > hi.x)  // all of the view below the floor: the whole of it, then
        for (const Vector3& c : corner) take(c);
    lo.z -= 80.0f;  // casters between the sun and the view: hills, towers, a tank beyond the frame
    // Whole texels only, so the edges of shadows do not crawl as the camera pans.
    const float texel = std::max(hi.x - lo.x, hi.y - lo.y) / kShadowMapSize;
    const float w = texel * kShadowMapSize;
    const float cx = std::floor((lo.x + hi.x) * 0.5f / texel) * texel, cy = std::floor((lo.y + hi.y) * 0.5f / texel) * texel;
    const float depth = hi.z - lo.z;
    Matrix4x4 m;
    const float sx = 2.0f / w, sz = 2.0f / depth;
    m.at(0, 0) = r.x * sx, m.at(0, 1) = r.y * sx, m.at(0, 2) = r.z * sx, m.at(0, 3) = -cx * sx;
    m.at(1, 0) = u.x * sx, m.at(1, 1) = u.y * sx, m.at(1, 2) = u.z * sx, m.at(1, 3) = -cy * sx;
    m.at(2, 0) = f.x * sz, m.at(2, 1) = f.y * sz, m.at(2, 2) = f.z * sz, m.at(2, 3) = -lo.z * sz - 1.0f;
    lightVp = m;

    GLint target = 0;  // the screen, or the post passes' buffer
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);  // the light's frame keeps the camera's handedness
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram_);
    glUniform1f(glGetUniformLocation(depthProgram_, "uTime"), Time::time());
    glUniform1i(glGetUniformLocation(depthProgram_, "uInstanced"), 0);
    const GLint uMvp = glGetUniformLocation(depthProgram_, "uMvp");
    // Which casters can shade what the camera sees: inside the light's box, larger than a texel, and not a
    // flat slab reaching past the map on every side (the ground: it faces the sun and nothing lies beneath it).
    const float half = w * 0.5f;
    auto shades = [&](const Drawn& d) {
        Vector3 llo{1e30f, 1e30f, 1e30f}, lhi{-1e30f, -1e30f, -1e30f};
        for (int i = 0; i < 8; ++i) {
            const Vector3 p{(i & 1) ? d.hi.x : d.lo.x, (i & 2) ? d.hi.y : d.lo.y, (i & 4) ? d.hi.z : d.lo.z};
            const Vector3 l{Vector3::Dot(p, r), Vector3::Dot(p, u), Vector3::Dot(p, f)};
            llo = Vector3::Min(llo, l);
            lhi = Vector3::Max(lhi, l);
        }
        if (lhi.x < cx - half || llo.x > cx + half || lhi.y < cy - half || llo.y > cy + half) return false;
        if (llo.z > hi.z || lhi.z < lo.z) return false;
        if (lhi.x - llo.x < texel && lhi.y - llo.y < texel) return false;
        const Vector3 size = d.hi - d.lo;
        const bool slab = size.y <= 0.02f * std::min(size.x, size.z);
        const bool covers = llo.x <= cx - half && lhi.x >= cx + half && llo.y <= cy - half && lhi.y >= cy + half;
        return !(slab && covers);
    };
    for (const Drawn& d : casters) {
        if (!shades(d)) continue;
        ApplyCull(d.look.cull, d.mesh->closed, d.mirrored, true);
        const Matrix4x4 mvp = lightVp * d.model;
        glUniformMatrix4fv(uMvp, 1, GL_FALSE, mvp.m);
        glBindVertexArray(d.mesh->vao);
        glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
    std::vector<const Drawn*>& instancedCasters = drawnRefs_;
    instancedCasters.clear();
    for (const Drawn& d : instanced)
        if (d.casts && shades(d)) instancedCasters.push_back(&d);
    DrawInstanced(instancedCasters, lightVp, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    shadowBias_ = 0.15f / depth;
    gl::Check("the shadow map");
    return true;
}
}  // namespace pf
