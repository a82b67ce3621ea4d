/*
 * Builds the GL programs and buffers, runs a frame from the scene to the overlay, and looks after
 * the GPU copies of meshes and textures. DrawFrame sets the counters and the scale, has the scene
 * drawn either straight to the window or into an off-screen target for the camera's passes, and
 * finishes with the 2D layer. That layer is deferred: UiBegin, UiPush and UiFlush gather vertices
 * and runs, and UiSubmit uploads them together and draws them in the order they came. Cached GPU
 * objects carry the number of the frame that last used them, which Sweep compares with the current
 * one. A GL context must be current from construction to destruction.
 */
#include "platform/window/renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "platform/window/gl_util.h"

namespace pf {
namespace {

// Instanced draws (copies sharing a mesh and a material, each with its own property block) take their model
// matrix and the block's "_Anim" (x a phase, y a rate, z a height) per instance; uMvp is then the view-projection.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aAnim;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform mat4 uLightVp;
uniform bool uInstanced;
uniform float uTime;
out vec3 vNormal;
out vec2 vUv;
out float vShade;
out vec3 vWorld;
out vec3 vLight;
flat out float vMirrored;  // a mirroring transform turns the winding, and with it gl_FrontFacing, over
void main() {
    vec3 p = aPos;
    mat4 model = mat4(1.0);
    mat3 nmat = uNormal;
    mat4 world = uModel;
    vShade = 1.0;
    if (uInstanced) {
        model = mat4(aModel0, aModel1, aModel2, aModel3);
        world = model;
        nmat = transpose(inverse(mat3(model)));
        p.y += aAnim.z * 0.25 * (0.5 + 0.5 * sin(6.2831853 * (uTime * (0.5 + aAnim.y) + aAnim.x)));
        vShade = 0.7 + 0.3 * aAnim.x;
    }
    gl_Position = uMvp * model * vec4(p, 1.0);
    vNormal = nmat * aNormal;
    vUv = aUv;
    vWorld = (world * vec4(p, 1.0)).xyz;
    vLight = (uLightVp * vec4(vWorld, 1.0)).xyz * 0.5 + 0.5;
    vMirrored = determinant(mat3(world)) < 0.0 ? 1.0 : 0.0;
})";

// Sky colour toward a world direction: the horizon's haze blending up into the zenith. The fog blends toward
// the same gradient, so far things melt into the sky behind them.
#define PF_SKY_GLSL                                                      \
    "uniform vec3 uHorizon;\n"                                           \
    "uniform vec3 uZenith;\n"                                            \
    "vec3 sky(vec3 dir) {\n"                                             \
    "    float k = clamp(dir.y, 0.0, 1.0);\n"                            \
    "    return mix(uHorizon, uZenith, sqrt(k));\n"                      \
    "}\n"

// uMode: 0 lit, 1 unlit, 2 lit grey scaled by uIntensity. Light: the sun (shadowed through the shadow map), plus
// ambient from the sky above and the ground below; then distance fog toward the sky.
const char* kLitFragment = "#version 330 core\n" PF_SKY_GLSL R"(
in vec3 vNormal;
in vec2 vUv;
in float vShade;
in vec3 vWorld;
in vec3 vLight;
flat in float vMirrored;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform bool uShadows;
uniform float uShadowBias;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCamPos;
uniform vec2 uFog;  // start distance, density
uniform int uMode;
uniform float uIntensity;
out vec4 frag;
// One filtered tap: the map's linear compare blends the four nearest texels, a soft edge at a quarter the cost.
// Off the map's sides its border reads as lit; past its far end, lit too.
float lit() {
    if (!uShadows) return 1.0;
    float s = texture(uShadow, vec3(vLight.xy, vLight.z - uShadowBias));
    return vLight.z > 1.0 ? 1.0 : s;
}
void main() {
#ifdef TEXTURED
    vec4 base = texture(uTex, vUv) * uColor;
#else
    vec4 base = uColor;
#endif
    vec3 c = base.rgb * vShade;
    if (uMode != 1) {
        vec3 n = normalize(vNormal);
        if (gl_FrontFacing == (vMirrored > 0.5)) n = -n;  // seen from its back
        float d = max(dot(n, uToLight), 0.0);
        if (d > 0.0) d *= lit();
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        c = base.rgb * vShade * (ambient + uLightColor * d);
    }
    // Fog toward the sky's colour in the same direction; one inverse square root gives both distance and direction.
    vec3 view = vWorld - uCamPos;
    float d2 = max(dot(view, view), 1e-8);
    float inv = inversesqrt(d2);
    float f = min(1.0 - exp2(min(uFog.x - d2 * inv, 0.0) * uFog.y * 1.442695), 0.85);
    c = mix(c, mix(uHorizon, uZenith, sqrt(clamp(view.y * inv, 0.0, 1.0))), f);
    if (uMode == 2) c = vec3(dot(c, vec3(0.299, 0.587, 0.114))) * uIntensity;
    frag = vec4(c, base.a);
})";

// The shadow map only keeps depth.
const char* kDepthFragment = R"(#version 330 core
void main() {})";

// The sky behind everything: each pixel's view direction from the inverse view-projection.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 w = uInvViewProj * vec4(p, 0.0, 1.0);
    vFar = w.xyz / w.w;
    gl_Position = vec4(p, 1.0, 1.0);
})";

// The vertex shader outputs w = 1, so vFar interpolates linearly over the screen as a point on a
// plane in front of the camera. The direction has to be taken and normalised per pixel, as
// normalised corner directions would not blend correctly.
const char* kSkyFragment = "#version 330 core\n" PF_SKY_GLSL R"(
in vec3 vFar;
uniform vec3 uCamPos;
out vec4 frag;
void main() { frag = vec4(sky(normalize(vFar - uCamPos)), 1.0); })";

// Shared by the UI and the effect puffs: both draw coloured, textured quads.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uMvp * vec4(aPos, 1.0);
    vUv = aUv;
    vColor = aColor;
})";

// Flat shapes go through this program too: they bind gl::White() and take their look from the
// vertex colour, so no switch of program is needed between shapes and text.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() { frag = texture(uTex, vUv) * vColor; })";

// Soft round puffs (smoke, flashes, craters): uv runs -1..1 over the quad. Past the rim the alpha is 0, which
// both blends leave unchanged: no discard, so the rasteriser may test depth before shading.
const char* kPuffFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 frag;
void main() {
    float r = length(vUv);
    frag = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.45, 1.0, r)));
})";

// Full-screen passes: uMode 0 copies times uColor, 1 fades to grey by uIntensity.
const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

// The grey weights add up to 1, so a pixel that is already grey keeps its brightness. Alpha is
// written as 1 in both modes, so uColor's alpha does not reach the picture.
const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform int uMode;
uniform float uIntensity;
uniform vec4 uColor;
out vec4 frag;
void main() {
    vec4 c = texture(uTex, vUv);
    if (uMode == 1) {
        float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        c.rgb = mix(c.rgb, vec3(g), clamp(uIntensity, 0.0, 1.0));
    } else {
        c *= uColor;
    }
    frag = vec4(c.rgb, 1.0);
})";

// Describes UiVertex to GL: five floats (20 bytes) and four colour bytes make the stride of 24.
// The target vertex array and buffer must both be bound first, because glVertexAttribPointer
// records the buffer bound at that moment. A change to UiVertex must be repeated here.
void UiAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<void*>(20));
}

}  // namespace

Renderer::Renderer() { BuildShaders(); }

// GL ignores the name 0 in these deletions, so an off-screen target or shadow map that was never
// created needs no test.
Renderer::~Renderer() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteFramebuffers(2, fbo_);
    glDeleteTextures(2, fboColor_);
    glDeleteRenderbuffers(1, &fboDepth_);
    GLuint vaos[] = {uiVao_, puffVao_, postVao_}, vbos[] = {uiVbo_, puffVbo_, instanceVbo_};
    glDeleteVertexArrays(3, vaos);
    glDeleteBuffers(3, vbos);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowMap_);
    for (GLuint p : {litProgram_, litTexProgram_, uiProgram_, puffProgram_, postProgram_, depthProgram_, skyProgram_})
        if (p) glDeleteProgram(p);
    gl::ForgetContext();
}

void Renderer::BuildShaders() {
    // Textured materials get their own program: a texture fetch costs every pixel even where unused.
    std::string textured = kLitFragment;
    // GLSL wants #version ahead of everything else, so the define goes in just after the first
    // line break.
    textured.insert(textured.find('\n') + 1, "#define TEXTURED\n");
    litProgram_ = gl::Program("meshes", kLitVertex, kLitFragment);
    litTexProgram_ = gl::Program("textured meshes", kLitVertex, textured.c_str());
    uiProgram_ = gl::Program("the UI", kQuadVertex, kUiFragment);
    puffProgram_ = gl::Program("effects", kQuadVertex, kPuffFragment);
    postProgram_ = gl::Program("full-screen passes", kPostVertex, kPostFragment);
    // Shares the meshes' vertex shader so that instanced copies bob in the shadow map exactly as
    // they do in the picture; a separate shader would have to repeat that movement.
    depthProgram_ = gl::Program("the shadow map", kLitVertex, kDepthFragment);
    skyProgram_ = gl::Program("the sky", kSkyVertex, kSkyFragment);
    // One failed program is enough to turn all drawing off: DrawFrame returns early while this is
    // false, so the draw code need not test programs one by one.
    ready_ = litProgram_ && litTexProgram_ && uiProgram_ && puffProgram_ && postProgram_ && depthProgram_ && skyProgram_;

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    // The vertex array remembers the attribute layout and its buffer. UiSubmit can therefore
    // refill uiVbo_ under the same name and just bind uiVao_ to draw.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    UiAttributes();

    glGenVertexArrays(1, &puffVao_);
    glGenBuffers(1, &puffVbo_);
    glBindVertexArray(puffVao_);
    glBindBuffer(GL_ARRAY_BUFFER, puffVbo_);
    glEnableVertexAttribArray(0);
    // PuffVertex is nine floats: position at byte 0, uv at 12, colour at 20. Unlike the UI's, its
    // colours are floats and are not normalised.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PuffVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(PuffVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(PuffVertex), reinterpret_cast<void*>(20));

    // Stays without attributes: the full-screen passes and the sky derive their corners from
    // gl_VertexID, but a core profile still needs some vertex array bound to draw.
    glGenVertexArrays(1, &postVao_);
    // Gets no layout here, since DrawInstanced points the mesh's own vertex array at this buffer
    // for each draw.
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(0);
    gl::Check("the renderer's set-up");
}

// Craters, explosions already seen and smoke trails belong to the scene they arose in, so a
// different scene pointer, null included, drops them. Scenes are told apart by address.
void Renderer::SceneChanged(const Scene* s) {
    if (s == scene_) return;
    scene_ = s;
    craters_.clear();
    seenBooms_.clear();
    trails_.clear();
}

// Creates the pair of colour targets on first need and reallocates their storage when the window's
// size changes; otherwise it returns at once. After any work it leaves the default framebuffer
// bound, so the caller must bind its target afterwards.
void Renderer::EnsureTarget(int width, int height) {
    if (fbo_[0] && fboW_ == width && fboH_ == height) return;
    if (!fbo_[0]) {
        glGenFramebuffers(2, fbo_);
        glGenTextures(2, fboColor_);
        glGenRenderbuffers(1, &fboDepth_);
    }
    fboW_ = width;
    fboH_ = height;
    glBindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, fboColor_[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The passes copy one texel to one pixel, so no filtering is needed. The minifying filter
        // must be set in any case: GL's default expects mipmaps, and without them the texture
        // would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor_[i], 0);
        // Both framebuffers can share one depth buffer because the scene is drawn into fbo_[0]
        // alone and the passes run with the depth test off.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LogError("GL: the off-screen target for the camera's passes is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Order matters here: the camera's passes work on the finished scene, and the UI follows them, so
// a fade to grey leaves the UI in colour. The counters are reset before the early return, so a
// frame that is not drawn reports zeros.
void Renderer::DrawFrame(int width, int height) {
    ++frame_;
    drawCalls_ = 0;
    trianglesDrawn_ = 0;
    instancedDraws_ = instancesDrawn_ = 0;
    screenW_ = Screen::width();
    screenH_ = Screen::height();
    // Taken from the height alone: a game screen 1080 high in a framebuffer 540 high gives 0.5,
    // and the same factor then serves widths.
    scale_ = static_cast<float>(height) / static_cast<float>(screenH_);
    if (!ready_ || width <= 0 || height <= 0) return;
    Engine* e = Engine::current();
    SceneChanged(e ? e->scene() : nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // A scissor left on would also limit the clears that follow.
    glDisable(GL_SCISSOR_TEST);

    const Camera* cam = Camera::main();
    if (cam) {
        const bool post = !cam->postPasses().empty();
        if (post) {
            EnsureTarget(width, height);
            // DrawScene draws into whatever is bound at this point. DrawShadowMap switches to its
            // own framebuffer in between and restores this one by asking GL for the binding.
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
        }
        DrawScene(*cam, width, height);
        if (post) DrawPostPasses(*cam, width, height);
    } else {
        // Without a camera nothing else clears the window, and the UI would be drawn over old
        // contents.
        glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    gl::Check("the scene");

    // DrawMeshes gathers the canvases early when there is an active scene. With no camera or no
    // scene the flag is still false, and gathering happens here; doing both would draw the UI
    // twice.
    if (!canvasesGathered_) DrawCanvases();  // gathered with the scene when it had one
    canvasesGathered_ = false;
    // The overlay's shapes join the same vertex list after the canvases, which puts them on top.
    if (overlay_) overlay_();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors: with the colour's factors, source alpha would be multiplied by
    // itself, and half-transparent UI would lower the alpha of an opaque target from 1 to 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    UiSubmit();
    glDisable(GL_SCISSOR_TEST);
    gl::Check("the UI canvases and the window's overlay");
    // The UI runs refer to text textures by id, so the cache's frame is ended after they have been
    // drawn.
    text_.EndFrame();
    // Nothing drawn this frame still needs its GpuMesh pointer by now, so erasing entries cannot
    // pull one from under a draw.
    if (frame_ % 60 == 0) Sweep();
}

// Expects the scene in fboColor_[0]. The last pass writes to the window's framebuffer and leaves
// it bound, which the UI drawing then relies on.
void Renderer::DrawPostPasses(const Camera& cam, int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(postProgram_);
    glBindVertexArray(postVao_);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(glGetUniformLocation(postProgram_, "uTex"), 0);
    const auto& passes = cam.postPasses();
    // The targets swap roles because sampling a texture while drawing into it is undefined. With
    // three passes the picture goes from 0 to 1, from 1 to 0, and from 0 to the window; a single
    // pass goes from 0 straight to the window.
    int src = 0;
    for (size_t i = 0; i < passes.size(); ++i) {
        const bool last = i + 1 == passes.size();
        glBindFramebuffer(GL_FRAMEBUFFER, last ? 0 : fbo_[1 - src]);
        glViewport(0, 0, width, height);
        glBindTexture(GL_TEXTURE_2D, fboColor_[src]);
        const Material* m = passes[i].get();
        // A shader name containing "Gray" selects the fade; other names copy the picture times the
        // material's colour. A pass without a material copies it unchanged, as its colour is
        // white.
        const bool grey = m && m->shader.find("Gray") != std::string::npos;
        glUniform1i(glGetUniformLocation(postProgram_, "uMode"), grey ? 1 : 0);
        glUniform1f(glGetUniformLocation(postProgram_, "uIntensity"), m ? m->GetFloat("_Intensity") : 0.0f);
        const Color c = m ? m->color() : Color::white();
        glUniform4f(glGetUniformLocation(postProgram_, "uColor"), c.r, c.g, c.b, c.a);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls_;
        gl::Check("the camera pass " + (m ? m->name : std::string("(none)")));
        src = 1 - src;
    }
    glBindVertexArray(0);
}

// Looks the texture up by address, then checks through the weak pointer that it is still the same
// object: a new texture may be allocated where a freed one was. Null gives the white texture, so
// callers can bind the result without a test.
GLuint Renderer::TextureFor(const std::shared_ptr<Texture2D>& tex) {
    if (!tex) return gl::White();
    auto it = textures_.find(tex.get());
    if (it != textures_.end() && it->second.owner.lock() == tex) {
        it->second.lastUsed = frame_;
        return it->second.id;
    }
    // Reached when the address has been reused: the old object's GL texture goes before its entry
    // is overwritten, or its id would be lost.
    if (it != textures_.end()) glDeleteTextures(1, &it->second.id);
    GpuTexture t{gl::Upload(*tex), tex, true, frame_};
    textures_[tex.get()] = t;
    return t.id;
}

// The raw pointer brings no ownership to check, so the address alone identifies the texture, which
// must therefore outlive its entry. Null or a width of zero gives white.
GLuint Renderer::TextureFor(const Texture2D* spriteTexture) {
    if (!spriteTexture || spriteTexture->width() <= 0) return gl::White();
    auto it = textures_.find(spriteTexture);
    if (it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.id;
    }
    // The entry is marked as not owned because its empty weak pointer reports expired, and Sweep
    // would otherwise drop it at every pass.
    GpuTexture t{gl::Upload(*spriteTexture), {}, false, frame_};
    textures_[spriteTexture] = t;
    return t.id;
}

// Frees what has lost its owner or has gone unused for more than 600 frames. As it runs on
// multiples of 60, something last used in frame 100 goes in frame 720: at 660 it is only 560
// frames old. Whatever is still wanted later is uploaded again on its next use.
void Renderer::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired() || frame_ - it->second.lastUsed > 600) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            // erase returns the next entry, so the loop must not advance as well.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if ((it->second.owned && it->second.owner.expired()) || frame_ - it->second.lastUsed > 600) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Maps the game's screen, not the framebuffer, to clip space: with a width of 1920, x = 0 gives
// -1, 960 gives 0 and 1920 gives 1. The viewport does the scaling to real pixels, and y keeps
// pointing up.
Matrix4x4 Renderer::ScreenOrtho() const {
    Matrix4x4 ortho;
    ortho.at(0, 0) = 2.0f / static_cast<float>(screenW_);
    ortho.at(1, 1) = 2.0f / static_cast<float>(screenH_);
    ortho.at(0, 3) = -1.0f;
    ortho.at(1, 3) = -1.0f;
    return ortho;
}

// ---- 2D drawing for the overlay ----

void Renderer::FillRect(Rect r, Color c) { FillRoundRect(r, 0.0f, c); }

// Adds triangles to the current UI run; nothing reaches GL until UiSubmit. Shapes drawn one after
// another share a run, as they use the same white texture and transform.
void Renderer::FillRoundRect(Rect r, float radius, Color c) {
    UiBegin(ScreenOrtho(), gl::White(), false, {});
    // Clamping comes first so that bright colours do not wrap round in a byte: 1.2 becomes 255,
    // and 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<unsigned char>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    const unsigned char cr = byte(c.r), cg = byte(c.g), cb = byte(c.b), ca = byte(c.a);
    auto tri = [&](Vector2 a, Vector2 b, Vector2 d) {
        for (Vector2 p : {a, b, d}) UiPush({p.x, p.y, 0, 0.5f, 0.5f, cr, cg, cb, ca});
    };
    // A corner cannot take more than half a side: a 100 by 20 rectangle asked for radius 30 gets
    // 10 and becomes a pill.
    radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
    if (radius <= 0.5f) {
        tri(r.min(), {r.x, r.y + r.height}, r.max());
        tri(r.max(), {r.x + r.width, r.y}, r.min());
        return;
    }
    // A fan round the centre over the rounded outline.
    std::vector<Vector2> outline;
    // Top right first and then anticlockwise, so that each centre's index matches the quarter turn
    // its arc covers.
    const Vector2 centres[4] = {{r.x + r.width - radius, r.y + r.height - radius},
                                {r.x + radius, r.y + r.height - radius},
                                {r.x + radius, r.y + radius},
                                {r.x + r.width - radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner)
        for (int s = 0; s <= 6; ++s) {
            // Each corner sweeps 90 degrees in six steps. Corner 1 at s = 3 gives (1 + 0.5) * 90 =
            // 135 degrees, the middle of the top left arc.
            const float a = (static_cast<float>(corner) + static_cast<float>(s) / 6.0f) * 0.5f * Mathf::PI;
            outline.push_back(centres[corner] + Vector2{std::cos(a), std::sin(a)} * radius);
        }
    const Vector2 mid = r.center();
    // The 28 outline points give 28 triangles. The straight sides come from joining one arc's last
    // point to the next arc's first, and the modulo joins the final point to the first.
    for (size_t i = 0; i < outline.size(); ++i) tri(mid, outline[i], outline[(i + 1) % outline.size()]);
}

void Renderer::DrawText(const std::string& text, int pixelSize, Color c, Rect r, TextCache::Align align, bool bold) {
    // Drawn at the framebuffer's own pixel size, so text stays sharp on a scaled screen.
    const TextCache::Entry& e = text_.Get(text, static_cast<int>(std::lround(pixelSize * scale_)), bold, false,
                                          static_cast<int>(r.width * scale_), align);
    // Text that yields no texture draws nothing and leaves the current run as it is.
    if (!e.texture) return;
    UiBegin(ScreenOrtho(), e.texture, false, {});
    // The texture is measured in framebuffer pixels, so dividing returns to the game's units: at
    // scale 0.5, a texture 40 wide covers 80.
    const float w = static_cast<float>(e.width) / scale_, h = static_cast<float>(e.height) / scale_;
    float x = align == TextCache::Align::Left ? r.x : align == TextCache::Align::Center ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    float y = r.y + (r.height - h) * 0.5f;
    // Snaps to whole framebuffer pixels, because a position between two would blur the glyphs. At
    // scale 2, x = 10.3 becomes 20.6, rounds to 21 and ends as 10.5.
    x = std::round(x * scale_) / scale_;
    y = std::round(y * scale_) / scale_;
    auto byte = [](float v) { return static_cast<unsigned char>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    const unsigned char cr = byte(c.r), cg = byte(c.g), cb = byte(c.b), ca = byte(c.a);
    const UiVertex v[4] = {{x, y, 0, 0, 0, cr, cg, cb, ca},
                           {x, y + h, 0, 0, 1, cr, cg, cb, ca},
                           {x + w, y + h, 0, 1, 1, cr, cg, cb, ca},
                           {x + w, y, 0, 1, 0, cr, cg, cb, ca}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (int i : {0, 1, 2, 2, 3, 0}) UiPush(v[i]);
}

// ---- UI batches ----

void Renderer::UiBegin(const Matrix4x4& mvp, GLuint texture, bool clipped, Rect clip) {
    // Consecutive items with equal state stay in one run and cost one draw. The matrix is compared
    // exactly, float by float, and the clip rectangle counts only when clipping is on.
    const bool same = texture == uiTexture_ && clipped == uiClipped_ &&
                      std::equal(std::begin(mvp.m), std::end(mvp.m), std::begin(uiMvp_.m)) &&
                      (!clipped || (clip.x == uiClip_.x && clip.y == uiClip_.y && clip.width == uiClip_.width &&
                                    clip.height == uiClip_.height));
    if (same) return;
    // Must come before the new values are stored: UiFlush labels the gathered vertices with the
    // members as they stand.
    UiFlush();
    uiMvp_ = mvp;
    uiTexture_ = texture;
    uiClipped_ = clipped;
    uiClip_ = clip;
}

void Renderer::UiFlush() {
    // State changed twice with nothing pushed in between leaves no empty run.
    if (uiVerts_.size() == uiRunStart_) return;
    // A run is a range in the shared vertex list: with a start of 6 and 18 vertices gathered, it
    // begins at 6 and counts 12.
    uiRuns_.push_back({uiMvp_, uiTexture_, uiClipped_, uiClip_, uiRunStart_, uiVerts_.size() - uiRunStart_});
    uiRunStart_ = uiVerts_.size();
}

// Closes the last run, draws them all and empties the lists for the next frame. The caller sets
// blending, depth and culling beforehand; the scissor test may be left on by the last run.
void Renderer::UiSubmit() {
    UiFlush();
    if (!uiRuns_.empty()) {
        glUseProgram(uiProgram_);
        const GLint mvp = glGetUniformLocation(uiProgram_, "uMvp");
        glUniform1i(glGetUniformLocation(uiProgram_, "uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts_.size() * sizeof(UiVertex)), uiVerts_.data(),
                     GL_STREAM_DRAW);
        // Runs are not sorted by texture, since later ones must cover earlier ones.
        for (const UiRun& r : uiRuns_) {
            glUniformMatrix4fv(mvp, 1, GL_FALSE, r.mvp.m);
            glBindTexture(GL_TEXTURE_2D, r.texture);
            if (r.clipped) {
                glEnable(GL_SCISSOR_TEST);
                // glScissor takes framebuffer pixels and rejects negative sizes, hence the scaling
                // and the clamp to 0. At scale 0.5, x = 10.5 and width 20 become 5 and 10.
                glScissor(static_cast<GLint>(std::floor(r.clip.x * scale_)), static_cast<GLint>(std::floor(r.clip.y * scale_)),
                          static_cast<GLsizei>(std::ceil(std::max(0.0f, r.clip.width * scale_))),
                          static_cast<GLsizei>(std::ceil(std::max(0.0f, r.clip.height * scale_))));
            } else {
                // The test stays on from an earlier clipped run unless it is switched off here.
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
            ++drawCalls_;
        }
        glBindVertexArray(0);
    }
    uiVerts_.clear();
    uiRuns_.clear();
    uiRunStart_ = 0;
}

}  // namespace pf
