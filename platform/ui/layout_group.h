// Layout controllers, applied by the layout pass before the children are placed: a grid, horizontal and
// vertical stacks, and a fitter that sizes a rectangle to what its layout group or graphic wants.
// Children that are inactive, or carry a LayoutElement with ignoreLayout, are left alone.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace pf {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

template <>
struct FieldTraits<RectOffset> : PlainCopy<RectOffset> {
    // [left, right, top, bottom] or { "left": .., "right": .., "top": .., "bottom": .. }
    static bool Read(const Json& j, RectOffset& v, LoadContext&, std::string& err);
    static Json Write(const RectOffset& v) { return Json::array({v.left, v.right, v.top, v.bottom}); }
};

// Per-child settings for layout groups.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1.0f;   // -1: not set
    float preferredHeight = -1.0f;

protected:
    void Awake() override;
    void OnDestroy() override;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children inside r, this object's rectangle.
    virtual void SetLayout(const Rect& r) = 0;
    // The size the children need (for a ContentSizeFitter), given this object's current rectangle.
    virtual Vector2 PreferredSize(const Rect& r) const = 0;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    std::vector<RectTransform*> Children() const;
    // Puts a child at pos from this rectangle's top-left corner (x right, y down) with the given size.
    static void Place(RectTransform* child, Vector2 pos, Vector2 size);
    // The part of the spare room before the children on an axis: 0, 0.5 or 1 by childAlignment.
    float Alignment(int axis) const;
    // A child's wanted size on an axis: its LayoutElement, fitter or graphic, else its current size.
    static float ChildPreferred(RectTransform* child, int axis);
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout(const Rect& r) override;
    Vector2 PreferredSize(const Rect& r) const override;

private:
    // Columns and rows for n children inside r.
    void Cells(const Rect& r, int n, int& cols, int& rows) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;   // set the children's widths (else they keep theirs)
    bool childControlHeight = false;
    bool childForceExpandWidth = false;  // with control: share the spare room / fill the cross size
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    void SetLayout(const Rect& r) override;
    Vector2 PreferredSize(const Rect& r) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    std::vector<Vector2> Sizes(const std::vector<RectTransform*>& kids, const Rect& r) const;
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };  // MinSize fits as PreferredSize
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // The size this object wants on an axis, given its current rectangle.
    float Preferred(int axis) const;
    // Sizes the rectangle inside a parent of the given size.
    void Fit(Vector2 parentSize);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace pf

PF_ENUM_NAMES(pf::GridLayoutGroup::Corner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight");
PF_ENUM_NAMES(pf::GridLayoutGroup::Axis, "Horizontal", "Vertical");
PF_ENUM_NAMES(pf::GridLayoutGroup::Constraint, "Flexible", "FixedColumnCount", "FixedRowCount");
PF_ENUM_NAMES(pf::ContentSizeFitter::FitMode, "Unconstrained", "MinSize", "PreferredSize");
