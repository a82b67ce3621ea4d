// The GL 3.3 renderer of a window: the main camera's view of the scene (meshes with their materials, the sun,
// effects), the camera's full-screen passes, the UI canvases in draw order, then the window's own overlay
// (toasts, the advert screen). The engine's frame is left-handed with +z into the screen, and the camera's
// projection already maps it to GL's clip space, so nothing is mirrored; triangles wind clockwise.
#pragma once

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/render/effect_style.h"
#include "platform/window/text_cache.h"

namespace pf {

class Camera;
class Material;
class Mesh;
class MeshRenderer;
class Scene;
class Texture2D;
class Text;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when the shaders could not be built (logged): nothing is drawn then.
    bool ready() const { return ready_; }

    // Draws the whole frame into the default framebuffer of the given pixel size. The game's screen
    // (pf::Screen) may be larger: it is scaled to fit, so screen points stay in the game's pixels.
    void DrawFrame(int width, int height);
    // Drawn after the UI by the window (toasts, the advert screen).
    void SetOverlay(std::function<void()> overlay) { overlay_ = std::move(overlay); }

    // 2D drawing in the game's screen pixels (bottom-left origin), for the overlay.
    void FillRect(Rect r, Color c);
    void FillRoundRect(Rect r, float radius, Color c);
    void DrawText(const std::string& text, int pixelSize, Color c, Rect r, TextCache::Align align, bool bold = false);

    int drawCalls() const { return drawCalls_; }
    // Triangles of meshes in the last frame's picture (the shadow map's not counted).
    long trianglesDrawn() const { return trianglesDrawn_; }
    // Instanced draws of the last frame, and the copies they drew.
    int instancedDraws() const { return instancedDraws_; }
    int instancesDrawn() const { return instancesDrawn_; }
    // Whether the last frame cast the sun's shadows.
    bool shadowsDrawn() const { return shadowsDrawn_; }
    static constexpr int kShadowMapSize = 1024;

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
        Vector3 lo, hi;  // the box round its vertices, in the mesh's own space
        uint64_t version = 0;
        std::weak_ptr<Mesh> owner;
        long lastUsed = 0;
        bool closed = false;  // a solid seen from outside: its back faces need no drawing
    };
    struct GpuTexture {
        GLuint id = 0;
        std::weak_ptr<Texture2D> owner;
        bool owned = false;  // false for sprite textures, which live as long as the engine's sprites
        long lastUsed = 0;
    };
    struct UiVertex {
        float x, y, z, u, v;
        unsigned char r, g, b, a;
    };
    struct PuffVertex {
        float x, y, z, u, v, r, g, b, a;
    };
    struct Crater {
        Vector3 at;
        float size;
    };
    struct TrailPoint {
        Vector3 at;
        float born;  // game seconds
    };
    struct Trail {
        Handle<EffectStyle> of;  // dead once the shell is gone; its smoke still thins out
        std::vector<TrailPoint> points;
        float size = 0, duration = 0;
    };

    void BuildShaders();
    void SceneChanged(const Scene* s);
    void DrawScene(const Camera& cam, int width, int height);
public:
    // What a draw takes from a material; items alike in it and in their mesh share an instanced draw.
    struct Look {
        Color color = Color::white();
        const Texture2D* texture = nullptr;
        int mode = 0;  // lit, unlit, grey
        float intensity = 1.0f;
        int cull = 0;
        bool operator==(const Look& o) const {
            return color.r == o.color.r && color.g == o.color.g && color.b == o.color.b && color.a == o.color.a &&
                   texture == o.texture && mode == o.mode && intensity == o.intensity && cull == o.cull;
        }
    };

private:
    // An opaque item this frame: its uploaded mesh, where it is, and the world box round it.
    struct Drawn {
        const MeshRenderer* renderer;
        GpuMesh* mesh;
        Matrix4x4 model;
        Vector3 lo, hi;
        Look look;
        bool plain;     // no property block: a repeated mesh batched with its like
        bool casts;     // into the shadow map
        bool inView;
        bool mirrored;  // its transform turns the winding over
    };
    void DrawMeshes(const Camera& cam, const Matrix4x4& viewProj);
    // The whole target to the camera's background colour, depth cleared (the viewport does not limit it).
    void ClearView(const Camera& cam);
    // The sky gradient from the camera's background colour, where no opaque item drew (depth still clear).
    void DrawSky(const Camera& cam, const Matrix4x4& viewProj);
    // Depth of the casters as the sun sees them, over the part of the world the camera shows; casters that
    // cannot shade it (outside the light's box, smaller than a texel, the ground slab) are left out.
    // Returns the light's view-projection, or false without a sun or a map.
    bool DrawShadowMap(const Camera& cam, const Vector3& lightDir, const std::vector<Drawn>& casters,
                       const std::vector<Drawn>& instanced, Matrix4x4& lightVp);
    // Draws the items as instances, one draw per mesh and material: lit, or into the shadow map's depth.
    void DrawInstanced(const std::vector<const Drawn*>& items, const Matrix4x4& viewProj, bool depthOnly);
    // The lit programs' uniforms that stay for a frame, set on both (plain and textured).
    void SetLitFrameUniforms(const Camera& cam, const Vector3& toLight, Color lightColor, bool shadows,
                             const Matrix4x4& lightVp, float shadowBias);
    // The effects' puffs for this frame, on the CPU (while the rasteriser draws the shadow map), then drawn.
    void BuildEffects(const Camera& cam);
    void DrawEffects(const Matrix4x4& viewProj);
    void DrawPostPasses(const Camera& cam, int width, int height);
    void DrawCanvases();
    void DrawUiText(Text& text, const Matrix4x4& mvp, bool overlay);
    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh, uint64_t version);
    GLuint TextureFor(const std::shared_ptr<Texture2D>& tex);
    GLuint TextureFor(const Texture2D* spriteTexture);
    void EnsureTarget(int width, int height);
    void Sweep();

    // UI batching: runs of quads and triangles with one texture, one clip and one transform, gathered for the
    // frame (the canvases while the rasteriser draws the shadow map), then uploaded at once and drawn in order.
    void UiBegin(const Matrix4x4& mvp, GLuint texture, bool clipped, Rect clip);
    void UiPush(const UiVertex& v) { uiVerts_.push_back(v); }
    void UiFlush();  // ends the current run
    void UiSubmit();
    Matrix4x4 ScreenOrtho() const;

    bool ready_ = false;
    GLuint litProgram_ = 0, litTexProgram_ = 0, uiProgram_ = 0, puffProgram_ = 0, postProgram_ = 0, depthProgram_ = 0, skyProgram_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    bool shadowsDrawn_ = false;
    float shadowBias_ = 0.0f;
    GLuint uiVao_ = 0, uiVbo_ = 0, puffVao_ = 0, puffVbo_ = 0, postVao_ = 0, instanceVbo_ = 0;
    GLuint fbo_[2] = {0, 0}, fboColor_[2] = {0, 0}, fboDepth_ = 0;
    int fboW_ = 0, fboH_ = 0;

    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture2D*, GpuTexture> textures_;
    TextCache text_;

    struct UiRun {
        Matrix4x4 mvp;
        GLuint texture;
        bool clipped;
        Rect clip;
        size_t first, count;
    };
    std::vector<UiVertex> uiVerts_;
    std::vector<UiRun> uiRuns_;
    size_t uiRunStart_ = 0;
    bool canvasesGathered_ = false;
    Matrix4x4 uiMvp_;
    GLuint uiTexture_ = 0;
    bool uiClipped_ = false;
    Rect uiClip_;
    int screenW_ = 0, screenH_ = 0;  // the game's screen
    float scale_ = 1.0f;             // framebuffer pixels per screen pixel

    std::vector<PuffVertex> puffs_;
    std::vector<PuffVertex> glow_;  // fire and sparks, added onto what is behind
    size_t craterVerts_ = 0, blendVerts_ = 0;  // puffs_ holds the craters, then the blended puffs, then glow_
    std::vector<Trail> trails_;
    std::vector<EffectStyle*> effects_;  // gathered with the meshes, drawn after them
    std::vector<Crater> craters_;
    std::vector<Handle<EffectStyle>> seenBooms_;
    const Scene* scene_ = nullptr;

    std::function<void()> overlay_;
    long frame_ = 0;
    int drawCalls_ = 0;
    long trianglesDrawn_ = 0;
    int instancedDraws_ = 0, instancesDrawn_ = 0;
    std::vector<float> instanceData_;
    std::vector<Drawn> instanced_, casters_;  // kept from frame to frame to spare the allocations
    std::vector<const Drawn*> drawnRefs_;
    std::vector<std::pair<std::pair<const void*, Look>, int>> repeats_;  // copies per mesh and look
};

}  // namespace pf
