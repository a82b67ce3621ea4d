// Rectangles of UI objects inside their parent's rectangle: anchors, pivot, size and anchored position.
//
// The object's Transform stays the truth for its pose: the anchored position is its local position measured
// from the anchor reference point (the anchors, blended by the pivot, inside the parent's rectangle). When the
// parent's rectangle changes, the object moves so that its anchored position stays; when game code moves the
// Transform itself (tweens, markers), the anchored position follows the move. A file sets "anchoredPosition" on
// the RectTransform component; the object's "position" x and y are then only used when no anchored position
// is given.
// A rectangle added at run time to an object already moved keeps that place.
#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace pf {

class Camera;
class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class RectTransform;

// The anchored position as given by a file (zero when it gives none) or copied from another object, applied
// at the first sync unless the object was moved in between (a file's "position", a pose given to Instantiate).
struct AnchoredField {
    explicit AnchoredField(RectTransform* o) : owner(o) {}
    RectTransform* owner;
    Vector2 value;
    bool pending = true;
    Vector2 localAtSet;  // where the object was when the value was given
};

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    // Corner offsets from the anchors: lower-left and upper-right.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in the object's own space: the pivot is at (0, 0).
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 out[4]) const;
    void GetWorldCorners(Vector3 out[4]) const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The root canvas that shows this rectangle (on this object or an ancestor); none outside a canvas.
    Canvas* canvas() const;
    // The rectangle's centre as a screen point, seen through its canvas (an overlay canvas: world x and y).
    // False when it is behind the canvas camera or outside any canvas.
    bool ScreenCenter(Vector2& out) const;

    // The object's rectangle, added when it has none.
    static RectTransform* Of(GameObject* go);
    // The object's rectangle, or none (quicker than GetComponent).
    static RectTransform* Find(const GameObject* go);

    // The UI components of the same object, for the layout pass; each registers itself at creation and
    // leaves at destruction.
    struct Parts {
        Graphic* graphic = nullptr;
        LayoutGroup* layout = nullptr;
        ContentSizeFitter* fitter = nullptr;
        CanvasGroup* group = nullptr;
        Component* clip = nullptr;   // RectMask2D or Mask
        Canvas* canvas = nullptr;
        LayoutElement* element = nullptr;
    };
    Parts& parts() { return parts_; }
    const Parts& parts() const { return parts_; }

    // Layout controllers set a child's whole placement at once; it takes effect at the child's next sync.
    void Drive(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition);

    // Brings the local position in line with the anchored position; the layout pass gives the parent's
    // rectangle, everyone else lets it be computed.
    void Sync() const;
    void SyncIn(const Rect& parentRect) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RectTransformFields;
    friend struct FieldTraits<AnchoredField>;
    friend class UILayout;

    bool DrivenByCanvas() const;
    Rect ParentRect() const;
    Vector2 SizeIn(Vector2 parentSize) const;
    Vector2 ReferenceIn(const Rect& parentRect) const;
    // What the anchored position is now, without moving anything.
    Vector2 CurrentAnchoredPosition() const;

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f}, sizeDelta_{100.0f, 100.0f};
    AnchoredField anchored_{this};
    mutable bool synced_ = false;
    mutable bool apDirty_ = false;  // ap_ was set and the local position must follow
    mutable Vector2 ref_, ap_, lastLocal_;

    Parts parts_;
};

template <>
struct FieldTraits<AnchoredField> {
    static bool Read(const Json& j, AnchoredField& v, LoadContext&, std::string& err);
    static Json Write(const AnchoredField& v);
    static void Copy(const AnchoredField& s, AnchoredField& d, const CloneMap&);
};

// Screen and rectangle conversions. A none camera means an overlay canvas: world x, y are screen pixels.
struct RectTransformUtility {
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screen);
    // Where the ray through the screen point meets the rectangle's plane; false when it runs parallel or
    // the plane lies behind.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rt, Vector2 screen, const Camera* cam,
                                                   Vector3& out);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screen, const Camera* cam,
                                                   Vector2& out);
    static bool RectangleContainsScreenPoint(const RectTransform* rt, Vector2 screen, const Camera* cam);
};

}  // namespace pf
