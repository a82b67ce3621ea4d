// The scene as the main camera sees it: meshes with their materials under the sun, then effects.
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
#include "platform/window/gl_util.h"
#include "platform/window/renderer.h"

namespace pf {
namespace {

struct DrawItem {
    const MeshRenderer* renderer;
    const MeshFilter* filter;
    Matrix4x4 model;
    float depth;  // along the camera's forward axis, for blended items
    bool blended;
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
                if (f && f->mesh() && !f->mesh()->triangles.empty()) items.push_back({r, f, {}, 0.0f, false});
            } else if (auto* e = dynamic_cast<EffectStyle*>(comp)) {
                effects.push_back(e);
            }
        }
    }
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), mask, items, effects, sun);
}

int ShaderMode(const Material* m) {
    if (!m) return 0;
    if (m->shader.find("Gray") != std::string::npos || m->shader.find("Grey") != std::string::npos) return 2;
    if (m->shader.find("Unlit") != std::string::npos || m->shader.find("Particles") != std::string::npos) return 1;
    return 0;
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
    for (size_t i = 0; i < n; ++i) {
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
    g.version = version;
    g.owner = mesh;
    g.lastUsed = frame_;
    gl::Check("the upload of mesh " + m.name);
    return &(meshes_[mesh.get()] = g);
}

void Renderer::DrawScene(const Camera& cam, int width, int height) {
    const Rect px = cam.pixelRect();
    glViewport(0, 0, width, height);
    const Color bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(static_cast<GLint>(px.x * scale_), static_cast<GLint>(px.y * scale_),
               static_cast<GLsizei>(px.width * scale_), static_cast<GLsizei>(px.height * scale_));
    const Matrix4x4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    DrawMeshes(cam, viewProj);
    DrawEffects(cam, viewProj);
    glViewport(0, 0, width, height);
}

void Renderer::DrawMeshes(const Camera& cam, const Matrix4x4& viewProj) {
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) return;
    std::vector<DrawItem> items;
    std::vector<EffectStyle*> effects;
    const Light* sun = nullptr;
    for (GameObject* root : scene->GetRootGameObjects()) Collect(root, cam.cullingMask, items, effects, sun);

    // Explosions leave a crater where they go off, once each.
    for (EffectStyle* e : effects) {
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
        const Vector3 p = it.renderer->transform()->position();
        it.depth = Vector3::Dot(p - camPos, camFwd);
    }
    std::stable_partition(items.begin(), items.end(), [](const DrawItem& d) { return !d.blended; });
    auto firstBlended = std::find_if(items.begin(), items.end(), [](const DrawItem& d) { return d.blended; });
    std::stable_sort(firstBlended, items.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    // The sun: the last active directional light; none leaves the ambient light alone.
    Vector3 toLight{0, 0, 0};
    Color lightColor = Color::black();
    if (sun) {
        toLight = -sun->transform()->forward();
        lightColor = sun->color * sun->intensity;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);  // cut fragments and planes are seen from both sides
    glDisable(GL_BLEND);
    glUseProgram(litProgram_);
    const GLint uMvp = glGetUniformLocation(litProgram_, "uMvp"), uNormal = glGetUniformLocation(litProgram_, "uNormal");
    const GLint uColor = glGetUniformLocation(litProgram_, "uColor"), uMode = glGetUniformLocation(litProgram_, "uMode");
    const GLint uIntensity = glGetUniformLocation(litProgram_, "uIntensity");
    const GLint uUseTex = glGetUniformLocation(litProgram_, "uUseTex");
    glUniform1i(glGetUniformLocation(litProgram_, "uTex"), 0);
    glUniform3f(glGetUniformLocation(litProgram_, "uToLight"), toLight.x, toLight.y, toLight.z);
    glUniform3f(glGetUniformLocation(litProgram_, "uLightColor"), lightColor.r * 0.75f, lightColor.g * 0.75f,
                lightColor.b * 0.75f);
    glUniform3f(glGetUniformLocation(litProgram_, "uAmbient"), 0.45f, 0.45f, 0.48f);
    glActiveTexture(GL_TEXTURE0);

    glUniform1i(glGetUniformLocation(litProgram_, "uInstanced"), 0);
    glUniform1f(glGetUniformLocation(litProgram_, "uTime"), Time::time());
    // Opaque copies with their own property blocks are drawn as instances of their mesh and material.
    std::vector<const MeshRenderer*> instanced;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&instanced](const DrawItem& d) {
                                   if (d.blended || !d.renderer->HasPropertyBlock()) return false;
                                   instanced.push_back(d.renderer);
                                   return true;
                               }),
                items.end());
    DrawInstanced(instanced, viewProj);

    bool blending = false;
    for (const DrawItem& it : items) {
        if (it.blended && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        GpuMesh* g = MeshFor(it.filter->sharedMesh, it.filter->version());
        if (!g || g->count == 0) continue;
        const Material* m = it.renderer->sharedMaterial().get();
        const Matrix4x4 mvp = viewProj * it.model;
        float nm[9];
        NormalMatrix(it.model, nm);
        glUniformMatrix4fv(uMvp, 1, GL_FALSE, mvp.m);
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, nm);
        const Color c = m ? m->color() : Color::white();
        glUniform4f(uColor, c.r, c.g, c.b, c.a);
        glUniform1i(uMode, ShaderMode(m));
        glUniform1f(uIntensity, m && m->HasProperty("_Intensity") ? m->GetFloat("_Intensity") : 1.0f);
        const bool textured = m && m->mainTexture;
        glUniform1i(uUseTex, textured ? 1 : 0);
        if (textured) glBindTexture(GL_TEXTURE_2D, TextureFor(m->mainTexture));
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
        gl::Check("mesh " + it.renderer->gameObject()->name);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);

    // Effects are gathered here for DrawEffects.
    effects_ = std::move(effects);
}

void Renderer::DrawInstanced(const std::vector<const MeshRenderer*>& renderers, const Matrix4x4& viewProj) {
    if (renderers.empty()) return;
    struct Group {
        const MeshFilter* filter;
        const Material* material;
        std::vector<const MeshRenderer*> members;
    };
    std::vector<Group> groups;
    for (const MeshRenderer* r : renderers) {
        const MeshFilter* f = r->GetComponent<MeshFilter>();
        const Material* m = r->sharedMaterial().get();
        auto same = [&](const Group& g) {
            return g.material == m && g.filter->sharedMesh == f->sharedMesh && g.filter->version() == f->version();
        };
        auto it = std::find_if(groups.begin(), groups.end(), same);
        if (it == groups.end()) groups.push_back({f, m, {r}});
        else it->members.push_back(r);
    }
    const GLint uMvp = glGetUniformLocation(litProgram_, "uMvp"), uColor = glGetUniformLocation(litProgram_, "uColor");
    const GLint uMode = glGetUniformLocation(litProgram_, "uMode"), uUseTex = glGetUniformLocation(litProgram_, "uUseTex");
    const GLint uIntensity = glGetUniformLocation(litProgram_, "uIntensity");
    const GLint uInstanced = glGetUniformLocation(litProgram_, "uInstanced");
    glUniformMatrix4fv(uMvp, 1, GL_FALSE, viewProj.m);
    glUniform1i(uInstanced, 1);
    for (const Group& g : groups) {
        GpuMesh* gm = MeshFor(g.filter->sharedMesh, g.filter->version());
        if (!gm || gm->count == 0) continue;
        // Per copy: its model matrix by columns, then its "_Anim".
        instanceData_.clear();
        for (const MeshRenderer* r : g.members) {
            const Matrix4x4 model = r->transform()->localToWorldMatrix();
            instanceData_.insert(instanceData_.end(), model.m, model.m + 16);
            const Color a = r->propertyBlock().GetColor("_Anim");
            instanceData_.insert(instanceData_.end(), {a.r, a.g, a.b, a.a});
        }
        const Material* m = g.material;
        const Color c = m ? m->color() : Color::white();
        glUniform4f(uColor, c.r, c.g, c.b, c.a);
        glUniform1i(uMode, ShaderMode(m));
        glUniform1f(uIntensity, m && m->HasProperty("_Intensity") ? m->GetFloat("_Intensity") : 1.0f);
        const bool textured = m && m->mainTexture;
        glUniform1i(uUseTex, textured ? 1 : 0);
        if (textured) glBindTexture(GL_TEXTURE_2D, TextureFor(m->mainTexture));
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
        ++instancedDraws_;
        instancesDrawn_ += static_cast<int>(g.members.size());
        gl::Check("instances of " + (g.members[0]->gameObject()->name));
    }
    glBindVertexArray(0);
    glUniform1i(uInstanced, 0);
}

void Renderer::DrawEffects(const Camera& cam, const Matrix4x4& viewProj) {
    puffs_.clear();
    const Vector3 right = cam.transform()->right(), up = cam.transform()->up();
    auto billboard = [&](Vector3 c, float size, Color col) {
        const Vector3 r = right * (size * 0.5f), u = up * (size * 0.5f);
        const Vector3 p[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
        const Vector2 uv[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i : {0, 1, 2, 2, 3, 0}) puffs_.push_back({p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, col.r, col.g, col.b, col.a});
    };
    auto decal = [&](Vector3 c, float size, Color col) {
        const float h = size * 0.5f;
        const Vector3 p[4] = {c + Vector3{-h, 0, -h}, c + Vector3{-h, 0, h}, c + Vector3{h, 0, h}, c + Vector3{h, 0, -h}};
        const Vector2 uv[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i : {0, 1, 2, 2, 3, 0}) puffs_.push_back({p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, col.r, col.g, col.b, col.a});
    };
    for (const Crater& c : craters_) decal(c.at + Vector3{0, 0.03f, 0}, c.size, {0.12f, 0.1f, 0.08f, 0.8f});
    const size_t craterVerts = puffs_.size();

    for (EffectStyle* e : effects_) {
        if (!e->alive()) continue;
        const float age = e->age(), dur = std::max(0.05f, e->duration);
        if (age > dur) continue;
        const float t = age / dur;
        const Vector3 at = e->transform()->position();
        const float s = e->size;
        const bool flash = e->kind == EffectStyle::Kind::Explosion || e->kind == EffectStyle::Kind::Flash;
        const bool smoke = e->kind == EffectStyle::Kind::Explosion || e->kind == EffectStyle::Kind::Smoke;
        if (e->kind == EffectStyle::Kind::Splash) {
            for (int i = 0; i < 6; ++i) {
                const float a = static_cast<float>(i) * 1.047f;
                const Vector3 off{std::cos(a) * s * 0.3f * t, s * 0.8f * std::sin(t * Mathf::PI), std::sin(a) * s * 0.3f * t};
                billboard(at + off, s * 0.4f, {0.8f, 0.9f, 1.0f, 0.8f * (1 - t)});
            }
        }
        if (smoke) {
            for (int i = 0; i < 7; ++i) {
                const float a = static_cast<float>(i) * 0.897f;
                const float k = Mathf::Clamp01(t * 1.3f - static_cast<float>(i) * 0.04f);
                const Vector3 off{std::cos(a) * s * 0.35f * (0.4f + k), s * (0.2f + 0.9f * k), std::sin(a) * s * 0.35f * (0.4f + k)};
                const float g = 0.35f + 0.05f * static_cast<float>(i % 3);
                billboard(at + off, s * (0.5f + 0.6f * k), {g, g, g, 0.7f * (1 - k)});
            }
        }
        if (flash) {
            const float ft = Mathf::Clamp01(age / std::min(0.3f, dur));
            if (ft < 1.0f) {
                const Color c = e->color;
                billboard(at + Vector3{0, s * 0.3f, 0}, s * (0.6f + 0.8f * ft), {c.r, c.g, c.b, c.a * (1 - ft)});
                billboard(at + Vector3{0, s * 0.3f, 0}, s * (0.3f + 0.4f * ft), {1, 1, 0.9f, 1 - ft});
            }
        }
    }
    effects_.clear();
    if (puffs_.empty()) return;

    glUseProgram(puffProgram_);
    glUniformMatrix4fv(glGetUniformLocation(puffProgram_, "uMvp"), 1, GL_FALSE, viewProj.m);
    glBindVertexArray(puffVao_);
    glBindBuffer(GL_ARRAY_BUFFER, puffVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(puffs_.size() * sizeof(PuffVertex)), puffs_.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    if (craterVerts) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(craterVerts));
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++drawCalls_;
    }
    if (puffs_.size() > craterVerts) {
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(craterVerts), static_cast<GLsizei>(puffs_.size() - craterVerts));
        ++drawCalls_;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    gl::Check("the effects");
}

}  // namespace pf
