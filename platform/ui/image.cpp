/*
 * Turns an image's settings into the triangles that Graphic::mesh() caches. MeshInputsChanged
 * keeps a snapshot of the settings to tell when a rebuild is due, and OnPopulateMesh then takes
 * one path: nine-sliced, partly filled or a single quad. Filled cuts straight fills itself and
 * hands the angular ones to Radial. Both place points as fractions of the rectangle, from which At
 * derives position and texture coordinate together, so a partial fill cuts the picture off instead
 * of squeezing it.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace pf {

struct ImageFields {
    static void Fill(FieldTable<Image>& r) {
        r.Field("sprite", &Image::sprite);
        r.Field("color", &Image::color);
        r.Field("raycastTarget", &Image::raycastTarget);
        r.Field("imageType", &Image::type);  // "type" names the component in files
        r.Field("fillMethod", &Image::fillMethod);
        // Binds the raw field, which bypasses the clamp in SetFillAmount; fillAmount() clamps
        // again on reading, so drawing code should go through it.
        r.Field("fillAmount", &Image::fillAmount_);
        r.Field("fillOrigin", &Image::fillOrigin);
        r.Field("fillClockwise", &Image::fillClockwise);
        r.Field("fillCenter", &Image::fillCenter);
        r.Field("preserveAspect", &Image::preserveAspect);
    }
};
static const TypeRegistrar<Image> g_imageType("Image", &ImageFields::Fill);

namespace {
// A point of the rectangle given in 0..1 of it, with the matching texture coordinate.
UIVertex At(const Rect& r, Vector4 uv, Vector2 n, Color32 c) {
    UIVertex v;
    v.position = {r.x + r.width * n.x, r.y + r.height * n.y, 0.0f};
    // uv holds the low corner in x, y and the high corner in z, w. With x = 0.25 and z = 0.75, n.x
    // = 0.5 gives 0.5.
    v.uv0 = {uv.x + (uv.z - uv.x) * n.x, uv.y + (uv.w - uv.y) * n.y};
    v.color = c;
    return v;
}

// A quarter turn with y pointing up: (0, 1) becomes (1, 0) clockwise and (-1, 0) the other way.
Vector2 Turn(Vector2 d, bool clockwise) { return clockwise ? Vector2{d.y, -d.x} : Vector2{-d.y, d.x}; }
}  // namespace

bool Image::MeshInputsChanged() {
    // The sprite is compared by pointer, so a change inside the same sprite is not noticed here.
    // The amount is the clamped one: going from 1.5 to 2 causes no rebuild.
    Inputs now{sprite.get(), type, fillMethod, fillOrigin, fillClockwise, fillCenter, preserveAspect, fillAmount()};
    if (now == last_) return false;
    last_ = now;
    return true;
}

float Image::PixelsPerUnit() const {
    const RectTransform* rt = rectTransform();
    const Canvas* c = rt ? rt->canvas() : nullptr;
    float ref = 100.0f;
    if (c) {
        const CanvasScaler* s = c->gameObject()->GetComponent<CanvasScaler>();
        ref = s && s->enabled() ? s->referencePixelsPerUnit : c->referencePixelsPerUnit;
    }
    const float ppu = sprite ? sprite->pixelsPerUnit : 100.0f;
    // Sprite pixels per rectangle unit; an enabled scaler's reference value wins over the
    // canvas's. A sprite at 200 against a reference of 100 gives 2, so 64 pixels take up 32 units.
    return ref > 0.0f ? ppu / ref : 1.0f;
}

Vector2 Image::preferredSize() const {
    if (!sprite) return Vector2::zero();
    return sprite->size() / PixelsPerUnit();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    // With both anchors at one point the size delta is the size itself, whatever the parent
    // measures.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(preferredSize());
}

void Image::OnPopulateMesh(std::vector<UIVertex>& out, const Rect& rect) {
    const Color32 c = Color32::From(color);
    const Vector4 uv = sprite ? sprite->uv() : Vector4{0.0f, 0.0f, 1.0f, 1.0f};
    // A sliced image without a sprite or a border falls through to the plain quad, stretched to
    // the full rectangle.
    if (type == Type::Sliced && sprite && (sprite->border.x > 0 || sprite->border.y > 0 || sprite->border.z > 0 ||
                                           sprite->border.w > 0)) {
        Sliced(out, rect, c);
        return;
    }
    Rect r = rect;
    if (preserveAspect && sprite && sprite->rect.height > 0.0f && r.height > 0.0f && type != Type::Sliced) {
        // Shrink one side about the pivot so that the sprite keeps its proportions.
        const float want = sprite->rect.width / sprite->rect.height, have = r.width / r.height;
        // In the graphic's own space the pivot is the origin, so -x / width gives back its
        // fraction. Zero width falls back to the middle; height was tested above.
        const float px = r.width != 0.0f ? -r.x / r.width : 0.5f, py = -r.y / r.height;
        // A 2:1 sprite in a 100 by 100 rectangle with a central pivot has want = 2 and have = 1:
        // the height becomes 50 and y moves from -50 to -25.
        if (want > have) {
            const float h = r.width / want;
            r.y += (r.height - h) * py;
            r.height = h;
        } else {
            const float w = r.height * want;
            r.x += (r.width - w) * px;
            r.width = w;
        }
    }
    if (type == Type::Filled) Filled(out, r, c, uv);
    else AddQuad(out, r.min(), r.max(), c, {uv.x, uv.y}, {uv.z, uv.w});
}

void Image::Filled(std::vector<UIVertex>& out, const Rect& r, Color32 c, Vector4 uv) const {
    const float f = fillAmount();
    // A fill this small leaves the vertex list empty.
    if (f < 0.001f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
        const bool far = fillOrigin == 1;  // Right or Top
        // Picks the one bound that moves. A horizontal fill of 0.25 sets hi.x to 0.25 from the
        // left, or lo.x to 0.75 from the right; an origin other than 1 counts as left or bottom.
        float& from = fillMethod == FillMethod::Horizontal ? (far ? lo.x : hi.x) : (far ? lo.y : hi.y);
        from = far ? 1.0f - f : f;
        UIVertex a = At(r, uv, lo, c), b = At(r, uv, {lo.x, hi.y}, c), d = At(r, uv, hi, c), e = At(r, uv, {hi.x, lo.y}, c);
        AddTriangle(out, a, b, d);
        AddTriangle(out, d, e, a);
        return;
    }
    Radial(out, r, c, uv);
}

void Image::Radial(std::vector<UIVertex>& out, const Rect& r, Color32 c, Vector4 uv) const {
    // The sweep turns about a pivot (the centre, an edge's middle or a corner) in quarter steps; each quarter
    // is a unit square of the pivot's own frame, mapped onto the rectangle by `half`.
    Vector2 pivot, half, start;
    int quarters;
    // Wraps any integer into 0..3, negative ones too: 5 gives 1 and -1 gives 3, so the tables
    // below are never overrun.
    const int o = ((fillOrigin % 4) + 4) % 4;
    switch (fillMethod) {
        case FillMethod::Radial90: {
            static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            pivot = corners[o];
            half = {1.0f, 1.0f};
            // The two edges from the corner; clockwise starts from the one counter-clockwise of the other.
            Vector2 ex{pivot.x == 0 ? 1.0f : -1.0f, 0.0f}, ey{0.0f, pivot.y == 0 ? 1.0f : -1.0f};
            const bool exFirst = Turn(ex, true) == ey;  // turning ex clockwise reaches ey
            // At the bottom-left corner ex is (1, 0) and ey is (0, 1). Turning ex clockwise gives
            // (0, -1), not ey, so a clockwise fill starts along ey and sweeps down to ex.
            start = fillClockwise ? (exFirst ? ex : ey) : (exFirst ? ey : ex);
            quarters = 1;
            break;
        }
        case FillMethod::Radial180: {
            static const Vector2 mids[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const Vector2 inward[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            pivot = mids[o];
            half = (o == 0 || o == 2) ? Vector2{0.5f, 1.0f} : Vector2{1.0f, 0.5f};
            // Starts along the edge the pivot sits on. From the bottom, clockwise, that is (-1,
            // 0): the sweep runs from the left over the top to the right.
            start = Turn(inward[o], !fillClockwise);
            quarters = 2;
            break;
        }
        default: {
            static const Vector2 dirs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            pivot = {0.5f, 0.5f};
            half = {0.5f, 0.5f};
            start = dirs[o];
            quarters = 4;
            break;
        }
    }
    // A Radial360 at 0.625 sweeps 225 degrees: two whole quarters, 45 degrees of the third and
    // none of the fourth.
    const float sweep = fillAmount() * 90.0f * static_cast<float>(quarters);
    auto point = [&](Vector2 d, Vector2 e, float a, float b) {
        Vector2 n = d * a + e * b;
        return At(r, uv, {pivot.x + n.x * half.x, pivot.y + n.y * half.y}, c);
    };
    Vector2 d = start;
    for (int k = 0; k < quarters; ++k, d = Turn(d, fillClockwise)) {
        const float phi = Mathf::Clamp(sweep - 90.0f * static_cast<float>(k), 0.0f, 90.0f);
        if (phi <= 0.0f) break;
        const Vector2 e = Turn(d, fillClockwise);
        const UIVertex p0 = point(d, e, 0, 0), p1 = point(d, e, 1, 0);
        // Up to 45 degrees the sweeping ray leaves the unit square through the side facing d, at
        // height tan(phi); beyond that it leaves through the side facing e, at cot(phi). At 30 and
        // at 60 degrees the distance is about 0.577.
        if (phi <= 45.0f) {
            AddTriangle(out, p0, p1, point(d, e, 1, std::tan(phi * Mathf::Deg2Rad)));
        } else {
            // A full quarter takes 0 directly, as the tangent has no finite value at 90 degrees.
            const float cot = phi >= 90.0f ? 0.0f : 1.0f / std::tan(phi * Mathf::Deg2Rad);
            const UIVertex p2 = point(d, e, 1, 1);
            AddTriangle(out, p0, p1, p2);
            // With cot at 1 the second triangle would have no area.
            if (cot < 1.0f) AddTriangle(out, p0, p2, point(d, e, cot, 1));
        }
    }
}

// Needs a sprite, which OnPopulateMesh has checked.
void Image::Sliced(std::vector<UIVertex>& out, const Rect& r, Color32 c) const {
    const Sprite& s = *sprite;
    const Vector4 uv = s.uv();
    const float ppu = PixelsPerUnit();
    // Borders in rectangle units, shrunk together when the rectangle is smaller than both borders.
    float bl = s.border.x / ppu, bb = s.border.y / ppu, br = s.border.z / ppu, bt = s.border.w / ppu;
    // Borders of 30 and 10 on a width of 20 give k = 0.5, so they become 15 and 5 and meet with no
    // middle left.
    if (bl + br > r.width && bl + br > 0.0f) { float k = r.width / (bl + br); bl *= k; br *= k; }
    if (bb + bt > r.height && bb + bt > 0.0f) { float k = r.height / (bb + bt); bb *= k; bt *= k; }
    const float xs[4] = {r.x, r.x + bl, r.x + r.width - br, r.x + r.width};
    const float ys[4] = {r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};
    const float du = s.rect.width > 0 ? (uv.z - uv.x) / s.rect.width : 0.0f;
    const float dv = s.rect.height > 0 ? (uv.w - uv.y) / s.rect.height : 0.0f;
    // The texture cuts use the full border widths in pixels, so a shrunken border still shows all
    // of its artwork, only smaller.
    const float us[4] = {uv.x, uv.x + s.border.x * du, uv.z - s.border.z * du, uv.z};
    const float vs[4] = {uv.y, uv.y + s.border.y * dv, uv.w - s.border.w * dv, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // Columns and rows without extent are skipped, such as those of a zero border or a
            // squeezed-out middle.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            AddQuad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, c, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
        }
}

}  // namespace pf
