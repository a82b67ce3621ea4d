/*
 * Arranges UI children in a grid, a row or a column, and sizes rectangles to their content. Each
 * component stores itself in the parts() of its object's RectTransform on Awake and clears that
 * slot on OnDestroy, so the sizing code reads the slots instead of searching components. SetLayout
 * gathers the taking-part children, works out a size and position for each and hands them to
 * Place, which writes them through RectTransform::Drive. Wanted sizes travel upwards:
 * ContentSizeFitter asks its group's PreferredSize, and the stacks ask ChildPreferred, which can
 * recurse into nested groups. Positions here run from the top-left corner with y down, until Place
 * flips them.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_module.h"

namespace pf {
namespace {
// Axis 0 is x and any other value is y. Returning a reference lets the stacks assign through it,
// so one piece of code serves both rows and columns.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
// Rounds up: 7 children in lines of 3 give (7 + 2) / 3 = 3 lines. Zero children give 0, and a
// divisor of zero or less gives 0 instead of dividing.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }
}  // namespace

// Values are written into v as they are read, so a bad third entry returns false with the first
// two already replaced.
bool FieldTraits<RectOffset>::Read(const Json& j, RectOffset& v, LoadContext&, std::string& err) {
    int* parts[4] = {&v.left, &v.right, &v.top, &v.bottom};
    static const char* names[4] = {"left", "right", "top", "bottom"};
    if (j.is_array() && j.size() == 4) {
        for (size_t i = 0; i < 4; ++i) {
            if (!j[i].is_number_integer()) { err = "padding takes whole numbers"; return false; }
            *parts[i] = j[i].get<int>();
        }
        return true;
    }
    // Keys that are absent leave their side as it was: { "left": 4 } changes only left. Unknown
    // keys are ignored.
    if (j.is_object()) {
        for (int i = 0; i < 4; ++i)
            if (j.contains(names[i])) {
                if (!j[names[i]].is_number_integer()) { err = "padding takes whole numbers"; return false; }
                *parts[i] = j[names[i]].get<int>();
            }
        return true;
    }
    err = "expected [left, right, top, bottom]";
    return false;
}

PF_COMPONENT(LayoutElement) {
    r.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    r.Field("preferredWidth", &LayoutElement::preferredWidth);
    r.Field("preferredHeight", &LayoutElement::preferredHeight);
}

PF_COMPONENT(GridLayoutGroup) {
    r.Field("padding", &GridLayoutGroup::padding);
    r.Field("childAlignment", &GridLayoutGroup::childAlignment);
    r.Field("cellSize", &GridLayoutGroup::cellSize);
    r.Field("spacing", &GridLayoutGroup::spacing);
    r.Field("startCorner", &GridLayoutGroup::startCorner);
    r.Field("startAxis", &GridLayoutGroup::startAxis);
    r.Field("constraint", &GridLayoutGroup::constraint);
    r.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

// A template because FieldTable is typed by the concrete component; both stack types register the
// same names through it.
template <class T>
static void StackFields(FieldTable<T>& r) {
    r.Field("padding", &T::padding);
    r.Field("childAlignment", &T::childAlignment);
    r.Field("spacing", &T::spacing);
    r.Field("childControlWidth", &T::childControlWidth);
    r.Field("childControlHeight", &T::childControlHeight);
    r.Field("childForceExpandWidth", &T::childForceExpandWidth);
    r.Field("childForceExpandHeight", &T::childForceExpandHeight);
    r.Field("reverseArrangement", &T::reverseArrangement);
}
PF_COMPONENT(HorizontalLayoutGroup) { StackFields(r); }
PF_COMPONENT(VerticalLayoutGroup) { StackFields(r); }

PF_COMPONENT(ContentSizeFitter) {
    r.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    r.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

// ---------------- LayoutElement ----------------

void LayoutElement::Awake() {
    // Of adds a RectTransform when the object has none, so there is a slot to register in.
    if (RectTransform* rt = RectTransform::Of(gameObject())) rt->parts().element = this;
}
void LayoutElement::OnDestroy() {
    // Find is used rather than Of so that teardown never adds a component. The comparison keeps
    // the slot intact if another LayoutElement has taken it since.
    if (RectTransform* rt = RectTransform::Find(gameObject()); rt && rt->parts().element == this) rt->parts().element = nullptr;
}

// ---------------- LayoutGroup ----------------

void LayoutGroup::Awake() {
    if (RectTransform* rt = RectTransform::Of(gameObject())) rt->parts().layout = this;
}
// Readers of the slot also test isActiveAndEnabled, so toggling a group changes the layout
// although the slot stays filled; the UI has to be told.
void LayoutGroup::OnEnable() { UIModule::MarkStructureDirty(); }
void LayoutGroup::OnDisable() { UIModule::MarkStructureDirty(); }
void LayoutGroup::OnDestroy() {
    if (RectTransform* rt = RectTransform::Find(gameObject()); rt && rt->parts().layout == this) rt->parts().layout = nullptr;
}

// Returns the children in Transform order, which is the order the groups place them in.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    const Transform* t = transform();
    const int n = t->childCount();
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        GameObject* go = t->GetChild(i)->gameObject();
        if (!go->activeInHierarchy()) continue;
        RectTransform* rt = RectTransform::Find(go);
        if (!rt) continue;
        const LayoutElement* e = rt->parts().element;
        // A disabled LayoutElement has no say: its ignoreLayout is disregarded and the child is
        // laid out.
        if (e && e->isActiveAndEnabled() && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

void LayoutGroup::Place(RectTransform* child, Vector2 pos, Vector2 size) {
    const Vector2 p = child->pivot();
    // Both anchors sit on the parent's top-left corner, so the span is zero and sizeDelta is the
    // full size. The position is that of the pivot, with y turned upwards: pos (10, 20), size
    // (100, 50) and pivot (0.5, 0.5) give (60, -45).
    child->Drive({0.0f, 1.0f}, {0.0f, 1.0f}, size, {pos.x + size.x * p.x, -pos.y - size.y * (1.0f - p.y)});
}

float LayoutGroup::Alignment(int axis) const {
    const int a = static_cast<int>(childAlignment);
    // Relies on TextAnchor counting row by row, three to a row. Value 5 gives 5 % 3 = 2, so 1.0
    // across, and 5 / 3 = 1, so 0.5 down.
    return (axis == 0 ? a % 3 : a / 3) * 0.5f;
}

// The first source with an answer wins, in the order element, fitter, group, graphic, current
// size. Disabled components are passed over.
float LayoutGroup::ChildPreferred(RectTransform* child, int axis) {
    const auto& parts = child->parts();
    if (const LayoutElement* e = parts.element; e && e->isActiveAndEnabled()) {
        const float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        // Negative means not set and falls through to the next source; 0 is a real answer and
        // stops here.
        if (v >= 0.0f) return v;
    }
    if (const ContentSizeFitter* f = parts.fitter; f && f->isActiveAndEnabled()) {
        const auto mode = axis == 0 ? f->horizontalFit : f->verticalFit;
        if (mode != ContentSizeFitter::FitMode::Unconstrained) return f->Preferred(axis);
    }
    // The nested group measures itself against the child's current rectangle, which matters for a
    // flexible grid, whose column count depends on the width.
    if (const LayoutGroup* g = parts.layout; g && g->isActiveAndEnabled()) return At(g->PreferredSize(child->rect()), axis);
    if (const Graphic* g = parts.graphic; g && g->isActiveAndEnabled()) {
        const float v = At(g->preferredSize(), axis);
        if (v > 0.0f) return v;
    }
    const Rect r = child->rect();
    return axis == 0 ? r.width : r.height;
}

// ---------------- GridLayoutGroup ----------------

void GridLayoutGroup::Cells(const Rect& r, int n, int& cols, int& rows) const {
    // At least 1, so the divisors passed to CeilDiv below stay positive.
    const int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        rows = std::max(1, CeilDiv(n, cols));
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = std::max(1, CeilDiv(n, rows));
    } else {
        // The child count plays no part here, only the room. One spacing is added because k cells
        // have k - 1 gaps: width 320, cell 100 and spacing 10 give 330.001 / 110, so 3 columns.
        // The 0.001 keeps an exact fit from being rounded down to 2.
        const float w = r.width - static_cast<float>(padding.horizontal());
        const float h = r.height - static_cast<float>(padding.vertical());
        cols = std::max(1, static_cast<int>(std::floor((w + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        rows = std::max(1, static_cast<int>(std::floor((h + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
    }
}

void GridLayoutGroup::SetLayout(const Rect& r) {
    const auto kids = Children();
    const int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int cols, rows;
    Cells(r, n, cols, rows);
    const bool horizontalFirst = startAxis == Axis::Horizontal;
    const int perLine = horizontalFirst ? cols : rows;
    int usedX, usedY;
    // Counts the cells actually occupied, so alignment works on the visible block. With 5 columns
    // and 3 children, usedX is 3 and usedY is 1, and the three cells are centred rather than a
    // mostly empty row of five.
    if (horizontalFirst) {
        usedX = std::clamp(cols, 1, n);
        usedY = std::clamp(rows, 1, std::max(1, CeilDiv(n, perLine)));
    } else {
        usedY = std::clamp(rows, 1, n);
        usedX = std::clamp(cols, 1, std::max(1, CeilDiv(n, perLine)));
    }
    const Vector2 need{usedX * cellSize.x + (usedX - 1) * spacing.x, usedY * cellSize.y + (usedY - 1) * spacing.y};
    // Spare room times the alignment factor: width 400, need 320 and centre alignment start at 40.
    // When the block is too large the spare is negative, so a centred block sticks out equally on
    // both sides.
    const Vector2 start{
        padding.left + (r.width - need.x - padding.horizontal()) * Alignment(0),
        padding.top + (r.height - need.y - padding.vertical()) * Alignment(1)};
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // With perLine 3, child 4 lands at x 1, y 1. A vertical start axis swaps quotient and
        // remainder, filling columns first.
        int x = horizontalFirst ? i % perLine : i / perLine;
        int y = horizontalFirst ? i / perLine : i % perLine;
        // Mirrors the index within the occupied block, so with usedX 3 the first child goes to
        // column 2.
        if (fromRight) x = usedX - 1 - x;
        if (fromBottom) y = usedY - 1 - y;
        Place(kids[static_cast<size_t>(i)], {start.x + (cellSize.x + spacing.x) * x, start.y + (cellSize.y + spacing.y) * y},
              cellSize);
    }
}

Vector2 GridLayoutGroup::PreferredSize(const Rect& r) const {
    const int n = static_cast<int>(Children().size());
    int cols, rows;
    Cells(r, n, cols, rows);
    // A flexible grid takes its columns from the current width but its rows from the child count,
    // so the wanted height does not depend on the current height.
    if (constraint == Constraint::Flexible) rows = std::max(1, CeilDiv(n, cols));
    // Without children only the padding remains; Cells itself never returns less than 1.
    if (n == 0) cols = rows = 0;
    return {padding.horizontal() + cols * cellSize.x + std::max(0, cols - 1) * spacing.x,
            padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

// ---------------- stacks ----------------

std::vector<Vector2> HorizontalOrVerticalLayoutGroup::Sizes(const std::vector<RectTransform*>& kids, const Rect& r) const {
    // main is the axis the children are stacked along, cross the other one; both index the
    // width/height pairs below.
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const Vector2 inner{r.width - padding.horizontal(), r.height - padding.vertical()};
    std::vector<Vector2> sizes(kids.size());
    float used = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        const Rect cr = kids[i]->rect();
        Vector2 s{cr.width, cr.height};
        for (int a = 0; a < 2; ++a)
            if (control[a]) At(s, a) = ChildPreferred(kids[i], a);
        // Filling the cross axis replaces the preferred size, even when the child wanted more than
        // the inner room.
        if (control[cross] && expand[cross]) At(s, cross) = At(inner, cross);
        used += At(s, main);
        sizes[i] = s;
    }
    // Spare room is shared equally, not in proportion: inner 300, children of 100 and 60 and
    // spacing 20 leave 120, giving 160 and 120. A shortage shrinks nobody, so the children
    // overflow.
    if (control[main] && expand[main] && !kids.empty()) {
        const float spare = At(inner, main) - used - spacing * static_cast<float>(kids.size() - 1);
        if (spare > 0.0f)
            for (auto& s : sizes) At(s, main) += spare / static_cast<float>(kids.size());
    }
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(const Rect& r) {
    auto kids = Children();
    if (kids.empty()) return;
    // Reversed before Sizes is called, so that sizes[i] keeps belonging to kids[i].
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    const std::vector<Vector2> sizes = Sizes(kids, r);
    const Vector2 inner{r.width - padding.horizontal(), r.height - padding.vertical()};
    const Vector2 lead{static_cast<float>(padding.left), static_cast<float>(padding.top)};
    float total = spacing * static_cast<float>(kids.size() - 1);
    for (const auto& s : sizes) total += At(s, main);
    // Once expansion has used up the spare room this term is zero, and alignment on the main axis
    // has no visible effect.
    float cursor = At(lead, main) + (At(inner, main) - total) * Alignment(main);
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 pos;
        At(pos, main) = cursor;
        // Each child is aligned on the cross axis by its own size, while the main axis moves the
        // whole run as one block.
        At(pos, cross) = At(lead, cross) + (At(inner, cross) - At(sizes[i], cross)) * Alignment(cross);
        Place(kids[i], pos, sizes[i]);
        cursor += At(sizes[i], main) + spacing;
    }
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize(const Rect& r) const {
    const auto kids = Children();
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    // Starts from the padding, which is all an empty stack asks for. The main axis then adds the
    // sum of the children, the cross axis only the largest.
    Vector2 out{static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical())};
    if (kids.empty()) return out;
    // Preferred sizes without expansion: what the children want, not the room they are given.
    const bool control[2] = {childControlWidth, childControlHeight};
    float sum = spacing * static_cast<float>(kids.size() - 1), widest = 0.0f;
    for (RectTransform* k : kids) {
        const Rect cr = k->rect();
        const float m = control[main] ? ChildPreferred(k, main) : (main == 0 ? cr.width : cr.height);
        const float c = control[cross] ? ChildPreferred(k, cross) : (cross == 0 ? cr.width : cr.height);
        sum += m;
        widest = std::max(widest, c);
    }
    At(out, main) += sum;
    At(out, cross) += widest;
    (void)r;
    return out;
}

// ---------------- ContentSizeFitter ----------------

void ContentSizeFitter::Awake() {
    if (RectTransform* rt = RectTransform::Of(gameObject())) rt->parts().fitter = this;
}
void ContentSizeFitter::OnDestroy() {
    if (RectTransform* rt = RectTransform::Find(gameObject()); rt && rt->parts().fitter == this) rt->parts().fitter = nullptr;
}

float ContentSizeFitter::Preferred(int axis) const {
    RectTransform* rt = RectTransform::Find(gameObject());
    if (!rt) return 0.0f;
    // The group takes precedence over the graphic. Unlike ChildPreferred, nothing falls back to
    // the current size: with neither present the answer is 0, and Fit collapses that axis.
    if (const LayoutGroup* g = rt->parts().layout; g && g->isActiveAndEnabled()) return At(g->PreferredSize(rt->rect()), axis);
    if (const Graphic* g = rt->parts().graphic; g && g->isActiveAndEnabled()) return At(g->preferredSize(), axis);
    return 0.0f;
}

void ContentSizeFitter::Fit(Vector2 parentSize) {
    RectTransform* rt = RectTransform::Find(gameObject());
    if (!rt || !isActiveAndEnabled()) return;
    Vector2 sd = rt->sizeDelta();
    const Vector2 span = rt->anchorMax() - rt->anchorMin();
    // Solves size = parent * span + sizeDelta for sizeDelta: a wanted width of 150 in a parent of
    // 400 with anchors 0 to 0.5 gives 150 - 200 = -50. Both axes are measured before SetSizeDelta,
    // so the height is computed against the old width.
    if (horizontalFit != FitMode::Unconstrained) sd.x = Preferred(0) - parentSize.x * span.x;
    if (verticalFit != FitMode::Unconstrained) sd.y = Preferred(1) - parentSize.y * span.y;
    rt->SetSizeDelta(sd);
}

}  // namespace pf
