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

// A material's "_Cull" as in its files: 0 (or none) draws both sides, 1 culls front faces, 2 back faces.
void ApplyCull(const Material* m) {
    const int cull = m && m->HasProperty("_Cull") ? static_cast<int>(m->GetFloat("_Cull")) : 0;
    if (cull == 1 || cull == 2) {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == 1 ? GL_FRONT : GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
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

// How far the sun's shadows reach from the camera, and the fog that hides where the world ends.
constexpr float kShadowDistance = 140.0f;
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
    shadowsDrawn_ = false;
    DrawSky(cam, viewProj);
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
    const GLint uModel = glGetUniformLocation(litProgram_, "uModel");
    const GLint uMvp = glGetUniformLocation(litProgram_, "uMvp"), uNormal = glGetUniformLocation(litProgram_, "uNormal");
    const GLint uColor = glGetUniformLocation(litProgram_, "uColor"), uMode = glGetUniformLocation(litProgram_, "uMode");
    const GLint uIntensity = glGetUniformLocation(litProgram_, "uIntensity");
    const GLint uUseTex = glGetUniformLocation(litProgram_, "uUseTex");
    glUniform1i(glGetUniformLocation(litProgram_, "uTex"), 0);
    glUniform3f(glGetUniformLocation(litProgram_, "uToLight"), toLight.x, toLight.y, toLight.z);
    glUniform3f(glGetUniformLocation(litProgram_, "uLightColor"), lightColor.r * 0.8f, lightColor.g * 0.8f,
                lightColor.b * 0.8f);
    // Opaque copies with their own property blocks are drawn as instances of their mesh and material.
    std::vector<const MeshRenderer*> instanced;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&instanced](const DrawItem& d) {
                                   if (d.blended || !d.renderer->HasPropertyBlock()) return false;
                                   instanced.push_back(d.renderer);
                                   return true;
                               }),
                items.end());
    // Opaque, lit items cast the sun's shadows; unlit ones are markers and glows.
    std::vector<const MeshRenderer*> casters;
    for (const DrawItem& it : items)
        if (!it.blended && it.renderer->castShadows && ShaderMode(it.renderer->sharedMaterial().get()) != 1)
            casters.push_back(it.renderer);
    Matrix4x4 lightVp;
    const bool shadows = sun && DrawShadowMap(cam, sun->transform()->forward(), casters, instanced, lightVp);
    shadowsDrawn_ = shadows;
    const Rect px = cam.pixelRect();
    glViewport(static_cast<GLint>(px.x * scale_), static_cast<GLint>(px.y * scale_),
               static_cast<GLsizei>(px.width * scale_), static_cast<GLsizei>(px.height * scale_));

    glUseProgram(litProgram_);
    const SkyColors sky = SkyFor(cam);
    glUniform3f(glGetUniformLocation(litProgram_, "uHorizon"), sky.horizon.x, sky.horizon.y, sky.horizon.z);
    glUniform3f(glGetUniformLocation(litProgram_, "uZenith"), sky.zenith.x, sky.zenith.y, sky.zenith.z);
    glUniform3f(glGetUniformLocation(litProgram_, "uSkyAmbient"), 0.44f, 0.48f, 0.55f);
    glUniform3f(glGetUniformLocation(litProgram_, "uGroundAmbient"), 0.3f, 0.27f, 0.22f);
    glUniform3f(glGetUniformLocation(litProgram_, "uCamPos"), camPos.x, camPos.y, camPos.z);
    glUniform2f(glGetUniformLocation(litProgram_, "uFog"), kFogStart, kFogDensity);
    glUniform1i(glGetUniformLocation(litProgram_, "uShadows"), shadows ? 1 : 0);
    glUniform1i(glGetUniformLocation(litProgram_, "uShadow"), 1);
    glUniform1f(glGetUniformLocation(litProgram_, "uShadowTexel"), 0.75f / kShadowMapSize);
    glUniformMatrix4fv(glGetUniformLocation(litProgram_, "uLightVp"), 1, GL_FALSE, lightVp.m);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_ : 0);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(glGetUniformLocation(litProgram_, "uInstanced"), 0);
    glUniform1f(glGetUniformLocation(litProgram_, "uTime"), Time::time());
    DrawInstanced(instanced, viewProj, litProgram_);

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
        glUniformMatrix4fv(uModel, 1, GL_FALSE, it.model.m);
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, nm);
        const Color c = m ? m->color() : Color::white();
        glUniform4f(uColor, c.r, c.g, c.b, c.a);
        glUniform1i(uMode, ShaderMode(m));
        glUniform1f(uIntensity, m && m->HasProperty("_Intensity") ? m->GetFloat("_Intensity") : 1.0f);
        const bool textured = m && m->mainTexture;
        glUniform1i(uUseTex, textured ? 1 : 0);
        if (textured) glBindTexture(GL_TEXTURE_2D, TextureFor(m->mainTexture));
        ApplyCull(m);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
        trianglesDrawn_ += g->count / 3;
        gl::Check("mesh " + it.renderer->gameObject()->name);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);

    // Effects are gathered here for DrawEffects.
    effects_ = std::move(effects);
}

void Renderer::DrawInstanced(const std::vector<const MeshRenderer*>& renderers, const Matrix4x4& viewProj,
                             GLuint program) {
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
    const GLint uMvp = glGetUniformLocation(program, "uMvp"), uColor = glGetUniformLocation(program, "uColor");
    const GLint uMode = glGetUniformLocation(program, "uMode"), uUseTex = glGetUniformLocation(program, "uUseTex");
    const GLint uIntensity = glGetUniformLocation(program, "uIntensity");
    const GLint uInstanced = glGetUniformLocation(program, "uInstanced");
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
        ApplyCull(m);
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
        if (program == litProgram_) {  // the shadow map's draws are not the picture's
            ++instancedDraws_;
            instancesDrawn_ += static_cast<int>(g.members.size());
            trianglesDrawn_ += static_cast<long>(gm->count / 3) * static_cast<long>(g.members.size());
        }
        gl::Check("instances of " + (g.members[0]->gameObject()->name));
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glUniform1i(uInstanced, 0);
}

void Renderer::DrawSky(const Camera& cam, const Matrix4x4& viewProj) {
    const SkyColors sky = SkyFor(cam);
    const Vector3 camPos = cam.transform()->position();
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(glGetUniformLocation(skyProgram_, "uInvViewProj"), 1, GL_FALSE, viewProj.inverse().m);
    glUniform3f(glGetUniformLocation(skyProgram_, "uHorizon"), sky.horizon.x, sky.horizon.y, sky.horizon.z);
    glUniform3f(glGetUniformLocation(skyProgram_, "uZenith"), sky.zenith.x, sky.zenith.y, sky.zenith.z);
    glUniform3f(glGetUniformLocation(skyProgram_, "uCamPos"), camPos.x, camPos.y, camPos.z);
    glDisable(GL_DEPTH_TEST);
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

bool Renderer::DrawShadowMap(const Camera& cam, const Vector3& lightDir, const std::vector<const MeshRenderer*>& opaque,
                             const std::vector<const MeshRenderer*>& instanced, Matrix4x4& lightVp) {
    if (lightDir.sqrMagnitude() < 1e-8f) return false;
    if (!shadowFbo_) {
        glGenTextures(1, &shadowMap_);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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

    // The corners of the camera's view out to the shadows' reach, in the light's frame.
    const Transform* ct = cam.transform();
    const Vector3 cp = ct->position(), cf = ct->forward(), cr = ct->right(), cu = ct->up();
    const Rect px = cam.pixelRect();
    const float aspect = px.height > 0 ? px.width / px.height : 1.0f;
    const float nearD = cam.nearClipPlane, farD = std::max(nearD + 1.0f, std::min(cam.farClipPlane, kShadowDistance));
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const float d : {nearD, farD}) {
        const float hh = cam.orthographic ? cam.orthographicSize : d * std::tan(cam.fieldOfView * Mathf::Deg2Rad * 0.5f);
        const float hw = hh * aspect;
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f}) {
                const Vector3 p = cp + cf * d + cr * (hw * sx) + cu * (hh * sy);
                const Vector3 l{Vector3::Dot(p, r), Vector3::Dot(p, u), Vector3::Dot(p, f)};
                lo = Vector3::Min(lo, l);
                hi = Vector3::Max(hi, l);
            }
    }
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
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram_);
    glUniform1f(glGetUniformLocation(depthProgram_, "uTime"), Time::time());
    glUniform1i(glGetUniformLocation(depthProgram_, "uInstanced"), 0);
    const GLint uMvp = glGetUniformLocation(depthProgram_, "uMvp");
    for (const MeshRenderer* rend : opaque) {
        const MeshFilter* filter = rend->GetComponent<MeshFilter>();
        GpuMesh* g = MeshFor(filter->sharedMesh, filter->version());
        if (!g || g->count == 0) continue;
        const Matrix4x4 mvp = lightVp * rend->transform()->localToWorldMatrix();
        glUniformMatrix4fv(uMvp, 1, GL_FALSE, mvp.m);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
    std::vector<const MeshRenderer*> instancedCasters;
    for (const MeshRenderer* rend : instanced)
        if (rend->castShadows) instancedCasters.push_back(rend);
    DrawInstanced(instancedCasters, lightVp, depthProgram_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glUseProgram(litProgram_);
    glUniform1f(glGetUniformLocation(litProgram_, "uShadowBias"), 0.15f / depth);
    gl::Check("the shadow map");
    return true;
}
}  // namespace pf
