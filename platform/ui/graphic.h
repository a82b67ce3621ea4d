// Graphics: the drawn, pointer-hit parts of a canvas. A graphic's mesh is a triangle list in its own space,
// rebuilt when its rectangle or inputs change; mesh effects on the same object (components implementing
// IMeshModifier, in component order) then rework the vertex list.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/vertex.h"

namespace pf {

class Canvas;
class RectTransform;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    // verts is a triangle list (three vertices a triangle).
    virtual void ModifyMesh(std::vector<UIVertex>& verts) = 0;
};

// Where the last layout pass put a graphic.
struct GraphicPlacement {
    Vector2 quad[4];       // the rectangle's corners as screen points: bottom-left, top-left, top-right, bottom-right
    Rect bounds;           // their bounding box
    bool axisAligned = true;
    bool onScreenSide = false;  // in front of the canvas camera
    bool clipped = false;
    Rect clip;             // screen rectangle of the masks above, when clipped
    float alpha = 1.0f;    // canvas groups' alpha above
    bool blocksRaycasts = true;
    Matrix4x4 localToWorld;
    Canvas* canvas = nullptr;  // the root canvas
    int depth = -1;            // draw index within that canvas
    uint64_t pass = 0;         // the layout pass that placed it
};

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The root canvas that drew it in the last layout, else the one above it.
    Canvas* canvas() const;
    // Draw index within its canvas at the last layout (later on top); -1 when not drawn.
    int depth() const;
    const GraphicPlacement& placement() const { return placement_; }
    // True when the screen point lies on the graphic as last laid out (masks included).
    bool ContainsScreenPoint(Vector2 screen) const;

    // The vertices after mesh effects, rebuilt when needed.
    const std::vector<UIVertex>& mesh();
    void SetVerticesDirty() { meshDirty_ = true; }
    // The size the graphic would like (sprite or text size); zero when it has none.
    virtual Vector2 preferredSize() const { return Vector2::zero(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Fills out (a triangle list) for the rectangle r of the graphic's own space.
    virtual void OnPopulateMesh(std::vector<UIVertex>& out, const Rect& r);
    // Whether inputs other than the rectangle and colour changed since the last call (which remembers them).
    virtual bool MeshInputsChanged() { return false; }
    static void AddQuad(std::vector<UIVertex>& out, Vector2 min, Vector2 max, Color32 c, Vector2 uvMin, Vector2 uvMax);
    static void AddTriangle(std::vector<UIVertex>& out, const UIVertex& a, const UIVertex& b, const UIVertex& c);

private:
    friend class UILayout;
    GraphicPlacement placement_;
    Handle<RectTransform> rect_;
    std::vector<UIVertex> mesh_;
    bool meshDirty_ = true;
    Rect meshRect_;
    Color meshColor_;
};

// A component that reworks its graphic's vertices.
class BaseMeshEffect : public Component, public IMeshModifier {
public:
    Graphic* graphic() const;
    bool IsActive() const { return isActiveAndEnabled(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// One offset copy of the graphic under it.
class Shadow : public BaseMeshEffect {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};
    bool useGraphicAlpha = true;

    void ModifyMesh(std::vector<UIVertex>& verts) override;

protected:
    // Appends a copy of verts[start, end) and turns the originals into shadow vertices: moved by (x, y) and
    // coloured c (its alpha scaled by the vertex's own when useGraphicAlpha). The copies, drawn later, stay
    // on top.
    void ApplyShadow(std::vector<UIVertex>& verts, Color32 c, size_t start, size_t end, float x, float y) const;
};

}  // namespace pf
