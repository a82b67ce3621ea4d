// The UI canvases over the scene, in the layout's draw order: image meshes (fill modes, slices and effects
// already in their vertices) and texts drawn by SDL_ttf inside their rectangles.
#include <algorithm>
#include <cmath>
#include <vector>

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


// The anchor's column picks the alignment of the wrapped lines as well as the block's place in its
// rectangle.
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

// Walks the canvases in layout order and pushes their graphics as triangles in screen or world
// coordinates. One matrix serves a whole canvas because vertices are moved out of local space
// here, on the CPU.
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
            // A canvas that is not an overlay is seen through its camera; without one there is no
            // projection to draw it with.
            if (!cam) continue;
            mvp = cam->projectionMatrix() * cam->worldToCameraMatrix();
        }
        for (Graphic* g : draw.graphics) {
            if (!g || !g->alive() || !g->isActiveAndEnabled()) continue;
            const GraphicPlacement& p = g->placement();
            if (!p.onScreenSide || p.alpha <= 0.0f) continue;
            // An empty clip rectangle hides the graphic entirely, which differs from p.clipped
            // being false, where nothing is cut.
            if (p.clipped && (p.clip.width <= 0.0f || p.clip.height <= 0.0f)) continue;
            // Texts leave the mesh path here, as their quad depends on the size of the rendered
            // string.
            if (auto* text = dynamic_cast<Text*>(g)) {
                DrawUiText(*text, mvp, canvas->actsAsOverlay());
                continue;
            }
            // Wholly clear graphics (a drag area, a hit target) change no pixel: spare their fill.
            const std::vector<UIVertex>& verts = g->mesh();
            // This also skips an empty mesh, since none_of is true for no vertices.
            if (std::none_of(verts.begin(), verts.end(), [](const UIVertex& v) { return v.color.a > 0; })) continue;
            GLuint tex = gl::White();
            if (auto* img = dynamic_cast<Image*>(g); img && img->sprite) tex = TextureFor(&img->sprite->texture());
            UiBegin(mvp, tex, p.clipped, p.clip);
            for (const UIVertex& v : verts) {
                const Vector3 w = p.localToWorld.MultiplyPoint3x4(v.position);
                // The layout's alpha multiplies the vertex alpha: 200 at p.alpha 0.5 becomes 100.
                UiPush({w.x, w.y, w.z, v.uv0.x, v.uv0.y, v.color.r, v.color.g, v.color.b,
                        static_cast<unsigned char>(std::lround(v.color.a * p.alpha))});
            }
        }
    }
}

// Renders the string at the size it will have in framebuffer pixels, so the texture is not
// stretched, then converts the result back to canvas units to place it in the rectangle.
void Renderer::DrawUiText(Text& text, const Matrix4x4& mvp, bool overlay) {
    const GraphicPlacement& p = text.placement();
    const RectTransform* rt = text.rectTransform();
    if (!rt || text.text.empty()) return;
    const Rect r = rt->rect();
    // Framebuffer pixels per canvas unit, from where the layout put the rectangle.
    const Vector2 edge = p.quad[3] - p.quad[0];
    // A rectangle 400 units wide whose placed edge is 200 long gives 0.5.
    float ratio = r.width > 0.0f ? edge.magnitude() / r.width : 0.0f;
    // With no usable width, the length of the transformed local x axis gives the ratio instead.
    // The negated test also catches NaN.
    if (!(ratio > 0.0f)) {
        const Vector3 axis = p.localToWorld.MultiplyPoint3x4({1, 0, 0}) - p.localToWorld.MultiplyPoint3x4({0, 0, 0});
        ratio = axis.magnitude();
    }
    // scale_ takes the ratio on to framebuffer pixels: 0.5 at scale_ 2 becomes 1.
    ratio *= scale_;
    // The ratio is a divisor below, so values near zero and NaN stop here.
    if (!(ratio > 1e-4f)) return;
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * ratio));
    const bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    const bool italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
    const TextCache::Align h = Horizontal(text.alignment);
    // The wrap width is rounded up with a pixel to spare, so rounding does not break a line that
    // just fits: 400 units at ratio 0.5 give 201 pixels.
    const TextCache::Entry& e = text_.Get(text.text, pixelSize, bold, italic,
                                          static_cast<int>(std::ceil(r.width * ratio + 1.0f)), h);
    if (!e.texture) return;
    const float lw = static_cast<float>(e.width) / ratio, lh = static_cast<float>(e.height) / ratio;
    // In a rectangle from x -200 with width 400, a block 180 wide starts at -200 when
    // left-aligned, -90 when centred and 20 when right-aligned. A block wider than the rectangle
    // spills over the opposite side, or both sides when centred.
    float x = h == TextCache::Align::Left ? r.x : h == TextCache::Align::Center ? r.x + (r.width - lw) * 0.5f : r.x + r.width - lw;
    const int v = Vertical(text.alignment);
    // y grows upwards, so top alignment puts the block's lower edge one block height below the
    // rectangle's top.
    float y = v == 0 ? r.y + r.height - lh : v == 1 ? r.y + (r.height - lh) * 0.5f : r.y;

    // The text's quad goes through the object's mesh effects like any graphic, so an outline draws all its
    // copies and a shadow its one, under the text.
    std::vector<UIVertex> verts;
    {
        const Color32 c = Color32::From(text.color);
        const Vector3 corners[4] = {{x, y, 0}, {x, y + lh, 0}, {x + lw, y + lh, 0}, {x + lw, y, 0}};
        const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i : {0, 1, 2, 2, 3, 0}) {
            UIVertex v;
            v.position = corners[i];
            v.uv0 = uv[i];
            v.color = c;
            verts.push_back(v);
        }
    }
    // Effects run in component order, and each gets the vertices the one before it left, so the
    // order changes the result. They may add vertices; the loop below pushes whatever remains.
    const auto& components = text.gameObject()->components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (auto* mod = dynamic_cast<IMeshModifier*>(c); mod && c->alive()) mod->ModifyMesh(verts);
    }
    // Whole pixels keep the glyphs sharp: one snap for the text's origin moves every copy alike.
    Vector3 snap{0, 0, 0};
    // Rotated text and text seen through a camera have no fixed pixel grid to snap to.
    if (overlay && p.axisAligned) {
        const Vector3 w0 = p.localToWorld.MultiplyPoint3x4({x, y, 0});
        // The rounding is done in framebuffer pixels and taken back: an origin at 10.3 with scale_
        // 2 is pixel 20.6, rounds to 21, and becomes 10.5, a shift of 0.2.
        snap = {std::round(w0.x * scale_) / scale_ - w0.x, std::round(w0.y * scale_) / scale_ - w0.y, 0};
    }
    UiBegin(mvp, e.texture, p.clipped, p.clip);
    for (const UIVertex& v : verts) {
        const Vector3 w = p.localToWorld.MultiplyPoint3x4(v.position) + snap;
        // Alpha is applied after the effects, so their copies fade together with the text.
        UiPush({w.x, w.y, w.z, v.uv0.x, v.uv0.y, v.color.r, v.color.g, v.color.b,
                static_cast<unsigned char>(std::lround(v.color.a * p.alpha))});
    }
}

}  // namespace pf
