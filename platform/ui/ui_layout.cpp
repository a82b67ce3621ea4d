// The layout pass: places root canvases, syncs every rectangle to its parent, applies layout controllers and
// lists the graphics in draw order with their screen placement.
#include <algorithm>

#include "platform/camera.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_module.h"

namespace pf {

// Walks one root canvas depth first. A Frame goes down from parent to child and is adjusted at
// each level, while the Context stays the same for the whole walk. Graphics join the list as they
// are met, parent before child and earlier sibling before later, and that order is the draw order.
class UILayout {
public:
    // What a node passes to its children. The matrix takes points of the rect to world space, the
    // clip is in screen points and means something only while clipped is set, and alpha is the
    // product of the groups above.
    struct Frame {
        Matrix4x4 m;
        Rect rect;
        bool clipped = false;
        Rect clip;
        float alpha = 1.0f;
        bool blocks = true;
    };
    struct Context {
        Canvas* canvas;
        const Camera* camera;  // none: world x, y are screen pixels
        std::vector<Graphic*>* graphics;
        uint64_t pass;
    };

    static void Root(Canvas* canvas, std::vector<Graphic*>& graphics, uint64_t pass) {
        // Comes before the rectangle and matrix are read, so that the walk starts from the canvas
        // where it now stands.
        canvas->Place();
        GameObject* go = canvas->gameObject();
        RectTransform* rt = RectTransform::Find(go);
        Frame f;
        if (rt) {
            // Visit syncs only children against their parent, so the root has to be handled here.
            if (canvas->renderMode == Canvas::RenderMode::WorldSpace) rt->Sync();
            f.rect = rt->rect();
        }
        f.m = go->transform()->localToWorldMatrix();
        Context ctx{canvas, canvas->actsAsOverlay() ? nullptr : canvas->eventCamera(), &graphics, pass};
        if (rt) Decorate(rt, f, ctx);
        Visit(go, rt, f, ctx);
    }

private:
    // The overlap of two rectangles. {0, 0, 100, 50} and {80, 10, 40, 60} give {80, 10, 20, 40};
    // rectangles that do not meet give zero width or height, never a negative one.
    static Rect Intersect(const Rect& a, const Rect& b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }

    // The rectangle's corners as screen points; false when any lies behind the camera.
    static bool ScreenQuad(const Frame& f, const Context& ctx, Vector2 out[4]) {
        const Rect& r = f.rect;
        // The order is lower left, upper left, upper right, lower right. The axis test in Place
        // depends on it.
        const Vector3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
        bool front = true;
        for (int i = 0; i < 4; ++i) {
            const Vector3 w = f.m.MultiplyPoint3x4(local[i]);
            if (!ctx.camera) {
                out[i] = {w.x, w.y};
                continue;
            }
            const Vector3 s = ctx.camera->WorldToScreenPoint(w);
            front = front && s.z > 0.0f;
            out[i] = {s.x, s.y};
        }
        return front;
    }

    // The smallest upright box around the corners, so for a rotated quad it is larger than the
    // quad.
    static Rect Bounds(const Vector2 q[4]) {
        float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, q[i].x);
            x1 = std::max(x1, q[i].x);
            y0 = std::min(y0, q[i].y);
            y1 = std::max(y1, q[i].y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // Canvas groups and masks of the node change what its subtree inherits.
    static void Decorate(RectTransform* rt, Frame& f, const Context& ctx) {
        // Runs before the node itself is visited, so a group or mask affects its own graphic as
        // well as its children.
        const auto& parts = rt->parts();
        if (const CanvasGroup* g = parts.group; g && g->isActiveAndEnabled()) {
            // Alphas multiply: a group of 0.5 inside another of 0.5 draws at 0.25, or at 0.5 if it
            // ignores its parents. Blocking works alike, so once a group lets pointers through,
            // only a group that ignores its parents can block them again.
            f.alpha = g->ignoreParentGroups ? g->alpha : f.alpha * g->alpha;
            f.blocks = g->ignoreParentGroups ? g->blocksRaycasts : f.blocks && g->blocksRaycasts;
        }
        if (const Component* c = parts.clip; c && c->isActiveAndEnabled()) {
            Vector2 q[4];
            Rect b = ScreenQuad(f, ctx, q) ? Bounds(q) : Rect{};
            // Nested masks can only narrow the area. The clip is the mask's upright bounding box,
            // even when the mask is rotated.
            f.clip = f.clipped ? Intersect(f.clip, b) : b;
            f.clipped = true;
        }
    }

    static void Place(Graphic* g, const Frame& f, const Context& ctx) {
        GraphicPlacement& p = g->placement_;
        p.onScreenSide = ScreenQuad(f, ctx, p.quad);
        p.bounds = Bounds(p.quad);
        // Exact comparison is intended: the four edges must run straight along the screen axes,
        // and a slight tilt already makes this false.
        p.axisAligned = p.quad[0].x == p.quad[1].x && p.quad[2].x == p.quad[3].x && p.quad[0].y == p.quad[3].y &&
                        p.quad[1].y == p.quad[2].y;
        p.clipped = f.clipped;
        p.clip = f.clip;
        p.alpha = f.alpha;
        p.blocksRaycasts = f.blocks;
        p.localToWorld = f.m;
        p.canvas = ctx.canvas;
        // The depth is the list size before the graphic is added, so the first graphic of a root
        // gets 0 and later ones draw over it.
        p.depth = static_cast<int>(ctx.graphics->size());
        p.pass = ctx.pass;
        ctx.graphics->push_back(g);
    }

    static void Visit(GameObject* go, RectTransform* rt, const Frame& f, const Context& ctx) {
        if (rt) {
            const auto& parts = rt->parts();
            if (Graphic* g = parts.graphic; g && g->isActiveAndEnabled()) Place(g, f, ctx);
            // The group arranges its children before the loop below reads their positions and
            // sizes.
            if (LayoutGroup* lg = parts.layout; lg && lg->isActiveAndEnabled()) lg->SetLayout(f.rect);
        }
        const Transform* t = go->transform();
        const int n = t->childCount();
        const Vector2 parentSize{f.rect.width, f.rect.height};
        for (int i = 0; i < n; ++i) {
            const Transform* ct = t->GetChild(i);
            GameObject* child = ct->gameObject();
            if (!child->activeInHierarchy()) continue;
            RectTransform* crt = RectTransform::Find(child);
            Frame cf;
            // A child without a rectangle still hands on the clip, alpha and blocking, so plain
            // objects between rectangles do not break the inheritance.
            cf.clipped = f.clipped;
            cf.clip = f.clip;
            cf.alpha = f.alpha;
            cf.blocks = f.blocks;
            if (crt) {
                const auto& parts = crt->parts();
                // A disabled nested canvas hides its whole branch. An enabled one adds its
                // graphics to the same list as its root.
                if (const Canvas* nested = parts.canvas; nested && !nested->enabled()) continue;
                // The fitter may change the child's size, so it has to run before the sync and
                // before the size is read.
                if (ContentSizeFitter* fit = parts.fitter; fit && fit->isActiveAndEnabled()) fit->Fit(parentSize);
                crt->SyncIn(f.rect);
                const Vector2 size = crt->SizeIn(parentSize), pivot = crt->pivot();
                // The rect is relative to the pivot, which is the local origin: size 200 by 50
                // with pivot (0.5, 0) gives {-100, 0, 200, 50}.
                cf.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
            }
            // Read after the sync, which can move the child.
            cf.m = f.m * Matrix4x4::TRS(ct->localPosition(), ct->localRotation(), ct->localScale());
            if (crt) Decorate(crt, cf, ctx);
            Visit(child, crt, cf, ctx);
        }
    }
};

// The new pass number is set before the walk because it is stamped on the placements. The dirty
// flag is also cleared first, so a change flagged during the walk leaves another layout due.
void UIModule::Layout() {
    ++pass_;
    dirty_ = false;
    screenW_ = Screen::width();
    screenH_ = Screen::height();
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // Overlays draw over the rest; then by sorting order; creation order breaks ties.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        // Sorting order counts only within the same kind: an overlay of order 0 still draws over a
        // camera canvas of order 10.
        const int oa = a->actsAsOverlay() ? 1 : 0, ob = b->actsAsOverlay() ? 1 : 0;
        return oa != ob ? oa < ob : a->sortingOrder < b->sortingOrder;
    });
    draws_.resize(roots.size());
    for (size_t i = 0; i < roots.size(); ++i) {
        draws_[i].canvas = roots[i];
        // Entries are reused from the last pass, so the old graphics must be removed before the
        // walk appends new ones.
        draws_[i].graphics.clear();
        UILayout::Root(roots[i], draws_[i].graphics, pass_);
    }
}

void UIModule::EnsureLayout() {
    // Lays out only when something has changed, when no pass has run yet, or when the screen size
    // differs from the one stored by the last pass.
    if (dirty_ || pass_ == 0 || screenW_ != Screen::width() || screenH_ != Screen::height()) Layout();
}

}  // namespace pf
