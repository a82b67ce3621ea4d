// The UI canvases over the scene, in the layout's draw order: image meshes (fill modes, slices and effects
// already in their vertices) and texts drawn by SDL_ttf inside their rectangles.
#include <cmath>

#include "platform/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"
#include "platform/window/gl_util.h"
#include "platform/window/renderer.h"

namespace pf {
namespace {

unsigned char Byte(float v) { return static_cast<unsigned char>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

TextCache::Align Horizontal(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return TextCache::Align::Left;
        case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return TextCache::Align::Right;
        default: return TextCache::Align::Center;
    }
}

// 0 top, 1 middle, 2 bottom.
int Vertical(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

void Renderer::DrawCanvases() {
    UIModule* ui = UIModule::get();
    if (!ui) return;
    const Matrix4x4 ortho = ScreenOrtho();

    for (const UIModule::CanvasDraw& draw : ui->drawOrder()) {
        Canvas* canvas = draw.canvas;
        if (!canvas || !canvas->alive() || !canvas->isActiveAndEnabled()) continue;
        Matrix4x4 mvp = ortho;
        if (!canvas->actsAsOverlay()) {
            const Camera* cam = canvas->eventCamera();
            if (!cam) continue;
            mvp = cam->projectionMatrix() * cam->worldToCameraMatrix();
        }
        for (Graphic* g : draw.graphics) {
            if (!g || !g->alive() || !g->isActiveAndEnabled()) continue;
            const GraphicPlacement& p = g->placement();
            if (!p.onScreenSide || p.alpha <= 0.0f) continue;
            if (p.clipped && (p.clip.width <= 0.0f || p.clip.height <= 0.0f)) continue;
            if (auto* text = dynamic_cast<Text*>(g)) {
                DrawUiText(*text, mvp, canvas->actsAsOverlay());
                continue;
            }
            GLuint tex = gl::White();
            if (auto* img = dynamic_cast<Image*>(g); img && img->sprite) tex = TextureFor(&img->sprite->texture());
            UiBegin(mvp, tex, p.clipped, p.clip);
            for (const UIVertex& v : g->mesh()) {
                const Vector3 w = p.localToWorld.MultiplyPoint3x4(v.position);
                UiPush({w.x, w.y, w.z, v.uv0.x, v.uv0.y, v.color.r, v.color.g, v.color.b,
                        static_cast<unsigned char>(std::lround(v.color.a * p.alpha))});
            }
        }
    }
}

void Renderer::DrawUiText(Text& text, const Matrix4x4& mvp, bool overlay) {
    const GraphicPlacement& p = text.placement();
    const RectTransform* rt = text.rectTransform();
    if (!rt || text.text.empty()) return;
    const Rect r = rt->rect();
    // Framebuffer pixels per canvas unit, from where the layout put the rectangle.
    const Vector2 edge = p.quad[3] - p.quad[0];
    float ratio = r.width > 0.0f ? edge.magnitude() / r.width : 0.0f;
    if (!(ratio > 0.0f)) {
        const Vector3 axis = p.localToWorld.MultiplyPoint3x4({1, 0, 0}) - p.localToWorld.MultiplyPoint3x4({0, 0, 0});
        ratio = axis.magnitude();
    }
    ratio *= scale_;
    if (!(ratio > 1e-4f)) return;
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * ratio));
    const bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    const bool italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
    const TextCache::Align h = Horizontal(text.alignment);
    const TextCache::Entry& e = text_.Get(text.text, pixelSize, bold, italic,
                                          static_cast<int>(std::ceil(r.width * ratio + 1.0f)), h);
    if (!e.texture) return;
    const float lw = static_cast<float>(e.width) / ratio, lh = static_cast<float>(e.height) / ratio;
    float x = h == TextCache::Align::Left ? r.x : h == TextCache::Align::Center ? r.x + (r.width - lw) * 0.5f : r.x + r.width - lw;
    const int v = Vertical(text.alignment);
    float y = v == 0 ? r.y + r.height - lh : v == 1 ? r.y + (r.height - lh) * 0.5f : r.y;

    auto quad = [&](Vector2 offset, Color c) {
        Vector3 corners[4] = {{x + offset.x, y + offset.y, 0}, {x + offset.x, y + lh + offset.y, 0},
                              {x + lw + offset.x, y + lh + offset.y, 0}, {x + lw + offset.x, y + offset.y, 0}};
        Vector3 w[4];
        for (int i = 0; i < 4; ++i) w[i] = p.localToWorld.MultiplyPoint3x4(corners[i]);
        if (overlay && p.axisAligned) {
            // Whole pixels keep the glyphs sharp.
            const float dx = std::round(w[0].x * scale_) / scale_ - w[0].x, dy = std::round(w[0].y * scale_) / scale_ - w[0].y;
            for (Vector3& q : w) q.x += dx, q.y += dy;
        }
        const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const unsigned char cr = Byte(c.r), cg = Byte(c.g), cb = Byte(c.b), ca = Byte(c.a * p.alpha);
        for (int i : {0, 1, 2, 2, 3, 0}) UiPush({w[i].x, w[i].y, w[i].z, uv[i].x, uv[i].y, cr, cg, cb, ca});
    };
    UiBegin(mvp, e.texture, p.clipped, p.clip);
    for (const Shadow* s : text.gameObject()->GetComponents<Shadow>()) {
        if (!s->IsActive()) continue;
        Color c = s->effectColor;
        if (s->useGraphicAlpha) c.a *= text.color.a;
        quad(s->effectDistance, c);
    }
    quad({0, 0}, text.color);
}

}  // namespace pf
