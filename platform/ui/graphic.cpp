/*
 * Builds and caches the vertices of drawn UI parts and tells whether a screen point lies on them.
 * mesh() compares the rectangle, colour and a subclass's own inputs with those of the last build;
 * on a change OnPopulateMesh fills the triangle list and the mesh effects on the object then
 * rework it. The screen placement comes from the layout pass, and canvas() and depth() use it only
 * while its pass number is current. Graphics that come or go mark the UI structure dirty, whereas
 * effects mark just the mesh.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_module.h"

namespace pf {
namespace {
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// Clamping first keeps the cast in range: 1.2 gives 255 instead of wrapping round.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::nearbyint(Mathf::Clamp01(v) * 255.0f)); }

// Which side of the edge a -> b the point p lies on (positive: left).
float Side(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
}  // namespace

Color32 Color32::From(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

PF_COMPONENT(Shadow) {
    r.Field("effectColor", &Shadow::effectColor);
    r.Field("effectDistance", &Shadow::effectDistance);
    r.Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

// ---------------- Graphic ----------------

RectTransform* Graphic::rectTransform() const {
    if (RectTransform* rt = rect_.get()) return rt;
    // Covers calls made before Awake has filled the cached handle.
    return RectTransform::Find(gameObject());
}

Canvas* Graphic::canvas() const {
    UIModule* m = UIModule::get();
    // The canvas in the placement is a plain pointer, so it is used only when the current layout
    // pass wrote it.
    if (m && placement_.pass == m->layoutPass() && placement_.canvas) return placement_.canvas;
    const RectTransform* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

int Graphic::depth() const {
    UIModule* m = UIModule::get();
    return m && placement_.pass == m->layoutPass() ? placement_.depth : -1;
}

bool Graphic::ContainsScreenPoint(Vector2 p) const {
    const GraphicPlacement& g = placement_;
    if (!g.onScreenSide) return false;
    if (g.clipped && !g.clip.Contains(p)) return false;
    if (g.axisAligned) return g.bounds.Contains(p);
    // A convex quad, either winding.
    float s0 = Side(g.quad[0], g.quad[1], p), s1 = Side(g.quad[1], g.quad[2], p);
    float s2 = Side(g.quad[2], g.quad[3], p), s3 = Side(g.quad[3], g.quad[0], p);
    // Inside means on the same side of all four edges; a point on an edge gives 0 and counts as
    // inside. For corners (0,0), (0,2), (2,2), (2,0), the point (1,1) gives -2 four times; a
    // mirrored quad gives positive values.
    return (s0 >= 0 && s1 >= 0 && s2 >= 0 && s3 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0 && s3 <= 0);
}

void Graphic::Awake() {
    RectTransform* rt = RectTransform::Of(gameObject());
    rect_ = rt;
    if (rt) rt->parts().graphic = this;
}

void Graphic::OnEnable() {
    meshDirty_ = true;
    UIModule::MarkStructureDirty();
}

void Graphic::OnDisable() { UIModule::MarkStructureDirty(); }

void Graphic::OnDestroy() {
    // Another graphic may have taken the slot since Awake, so it is cleared only if it still
    // points here.
    if (RectTransform* rt = rect_.get(); rt && rt->parts().graphic == this) rt->parts().graphic = nullptr;
    UIModule::MarkStructureDirty();
}

const std::vector<UIVertex>& Graphic::mesh() {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    // Called on every pass, even when the mesh is already dirty, because the call also stores the
    // new inputs. Skipping it would cause a needless rebuild next time.
    const bool inputs = MeshInputsChanged();
    if (!meshDirty_ && !inputs && SameRect(r, meshRect_) && color == meshColor_) return mesh_;
    // Cleared before the build, so a request made during it leads to another build.
    meshDirty_ = false;
    meshRect_ = r;
    meshColor_ = color;
    mesh_.clear();
    OnPopulateMesh(mesh_, r);
    // Every modifier is called; each decides for itself whether it is active.
    for (size_t i = 0; i < gameObject()->components().size(); ++i) {
        Component* c = gameObject()->components()[i].get();
        if (auto* mod = dynamic_cast<IMeshModifier*>(c); mod && c->alive()) mod->ModifyMesh(mesh_);
    }
    return mesh_;
}

void Graphic::OnPopulateMesh(std::vector<UIVertex>& out, const Rect& r) {
    AddQuad(out, r.min(), r.max(), Color32::From(color), {0.0f, 0.0f}, {1.0f, 1.0f});
}

void Graphic::AddQuad(std::vector<UIVertex>& out, Vector2 min, Vector2 max, Color32 c, Vector2 uvMin, Vector2 uvMax) {
    UIVertex v[4];
    v[0].position = {min.x, min.y, 0.0f};
    v[0].uv0 = {uvMin.x, uvMin.y};
    v[1].position = {min.x, max.y, 0.0f};
    v[1].uv0 = {uvMin.x, uvMax.y};
    v[2].position = {max.x, max.y, 0.0f};
    v[2].uv0 = {uvMax.x, uvMax.y};
    v[3].position = {max.x, min.y, 0.0f};
    v[3].uv0 = {uvMax.x, uvMin.y};
    for (auto& x : v) x.color = c;
    // The corners run bottom-left, top-left, top-right, bottom-right. The two triangles share the
    // diagonal and repeat its vertices, as the list has no indices.
    AddTriangle(out, v[0], v[1], v[2]);
    AddTriangle(out, v[2], v[3], v[0]);
}

void Graphic::AddTriangle(std::vector<UIVertex>& out, const UIVertex& a, const UIVertex& b, const UIVertex& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// ---------------- effects ----------------

Graphic* BaseMeshEffect::graphic() const { return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr; }

void BaseMeshEffect::OnEnable() {
    // Switching an effect changes none of the values mesh() compares, so the rebuild must be asked
    // for.
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::ModifyMesh(std::vector<UIVertex>& verts) {
    if (!IsActive()) return;
    // The size is taken before the list grows, so just the vertices present now get a shadow.
    ApplyShadow(verts, Color32::From(effectColor), 0, verts.size(), effectDistance.x, effectDistance.y);
}

void Shadow::ApplyShadow(std::vector<UIVertex>& verts, Color32 c, size_t start, size_t end, float x, float y) const {
    verts.reserve(verts.size() + (end - start));
    // Six vertices become twelve: 0 to 5 turn into the shadow, 6 to 11 hold the originals. The
    // fixed end keeps the loop off the appended copies.
    for (size_t i = start; i < end; ++i) {
        UIVertex v = verts[i];
        verts.push_back(v);
        v.position.x += x;
        v.position.y += y;
        Color32 shade = c;
        // verts[i] still holds the original here. A shadow alpha of 128 over a vertex alpha of 128
        // gives 64.
        if (useGraphicAlpha) shade.a = static_cast<uint8_t>(shade.a * verts[i].color.a / 255);
        v.color = shade;
        verts[i] = v;
    }
}

}  // namespace pf
