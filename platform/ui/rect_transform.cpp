/*
 * Keeps a rectangle's anchored position and its Transform's local position in agreement, whichever
 * of the two was changed. SyncIn is the centre: it compares the local position with lastLocal_ and
 * the anchor reference point with ref_, then either moves the object or adopts where it was put.
 * Anchor and pivot setters call Sync before and after the change, while Drive only stores values
 * for a later sync. Sizes are not stored; rect() derives them from the parent chain at each call.
 * The utility functions at the end convert between screen points and a rectangle's plane.
 */
#include "platform/ui/rect_transform.h"

#include "platform/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_module.h"

namespace pf {
namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 XY(Vector3 v) { return {v.x, v.y}; }
}  // namespace

struct RectTransformFields {
    static void Fill(FieldTable<RectTransform>& r) {
        r.Field("anchorMin", &RectTransform::anchorMin_);
        r.Field("anchorMax", &RectTransform::anchorMax_);
        r.Field("pivot", &RectTransform::pivot_);
        r.Field("sizeDelta", &RectTransform::sizeDelta_);
        r.Field("anchoredPosition", &RectTransform::anchored_);
    }
};
static const TypeRegistrar<RectTransform> g_rectTransformType("RectTransform", &RectTransformFields::Fill);

// The value is held as pending instead of being applied, and the first SyncIn settles it.
// localAtSet records where the object stood, so a later move can be told from an untouched object.
bool FieldTraits<AnchoredField>::Read(const Json& j, AnchoredField& v, LoadContext&, std::string& err) {
    if (!ReadFloats(j, &v.value.x, 2, err)) return false;
    v.pending = true;
    GameObject* go = v.owner->gameObject();
    v.localAtSet = go ? XY(go->transform()->localPosition()) : Vector2{};
    return true;
}

// Written from the current position rather than v.value, which goes stale once the object has been
// synced or moved.
Json FieldTraits<AnchoredField>::Write(const AnchoredField& v) {
    Vector2 p = v.owner->CurrentAnchoredPosition();
    return Json::array({p.x, p.y});
}

// Takes the source's current position but the copy's own local position, since it is the copy that
// SyncIn will later check for movement.
void FieldTraits<AnchoredField>::Copy(const AnchoredField& s, AnchoredField& d, const CloneMap&) {
    d.value = s.owner->CurrentAnchoredPosition();
    d.pending = true;
    GameObject* go = d.owner->gameObject();
    d.localAtSet = go ? XY(go->transform()->localPosition()) : Vector2{};
}

// Compares type pointers, with the type looked up once, and skips components that are no longer
// alive. Returns null for a null object and adds nothing, unlike Of.
RectTransform* RectTransform::Find(const GameObject* go) {
    if (!go) return nullptr;
    static const TypeInfo* const kType = TypeRegistry::instance().Find("RectTransform");
    for (const auto& c : go->components())
        if (c->type() == kType && c->alive()) return static_cast<RectTransform*>(c.get());
    // Made with AddComponent<RectTransform>() before its type was looked up.
    return go->GetComponent<RectTransform>();
}

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go) return nullptr;
    if (RectTransform* rt = Find(go)) return rt;
    return go->AddComponent<RectTransform>();
}

void RectTransform::Awake() { Sync(); }
void RectTransform::OnEnable() { UIModule::MarkStructureDirty(); }
void RectTransform::OnDisable() { UIModule::MarkStructureDirty(); }

void RectTransform::SetAnchorMin(Vector2 v) {
    Sync();
    anchorMin_ = v;
    Sync();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    anchorMax_ = v;
    Sync();
}
// The first Sync adopts a move made under the old anchors; without it, that move would be measured
// from the new reference. The second shifts the object so its anchored position holds: in a parent
// spanning -100 to 100, anchored x 10 moves from -90 to 110 when both anchors go from 0 to 1.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Sync();
}
// The pivot shifts the reference point only where the anchors are apart. With both anchors on one
// point the object stays put and its rectangle moves around it.
void RectTransform::SetPivot(Vector2 v) {
    Sync();
    pivot_ = v;
    Sync();
}

// Such a canvas supplies its own size, and its position is neither synced nor settable through
// SetAnchoredPosition.
bool RectTransform::DrivenByCanvas() const {
    const GameObject* go = gameObject();
    if (!go) return false;
    const Canvas* c = go->GetComponent<Canvas>();
    return c && c->isRootCanvas() && c->renderMode != Canvas::RenderMode::WorldSpace;
}

Vector2 RectTransform::SizeIn(Vector2 parentSize) const { return Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_; }

// The point in the parent's local space that anchored positions are measured from. Anchors 0 to 1
// with pivot 0.25, in a parent starting at -100 and 200 wide, give -100 + 200 * 0.25 = -50.
Vector2 RectTransform::ReferenceIn(const Rect& p) const {
    Vector2 a = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return {p.x + p.width * a.x, p.y + p.height * a.y};
}

// Calls rect() on the parent, which recurses upwards. Without a parent RectTransform the result is
// empty, so the size is sizeDelta alone and the reference is the origin.
Rect RectTransform::ParentRect() const {
    const Transform* p = transform() ? transform()->parent() : nullptr;
    const RectTransform* prt = p ? Find(p->gameObject()) : nullptr;
    return prt ? prt->rect() : Rect{};
}

Rect RectTransform::rect() const {
    Vector2 size;
    if (DrivenByCanvas()) size = gameObject()->GetComponent<Canvas>()->canvasSize();
    else {
        Rect p = ParentRect();
        size = SizeIn({p.width, p.height});
    }
    // In local space with the pivot at the origin: width 100 and pivot 0.5 start at x = -50.
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Sync() const {
    if (!transform() || DrivenByCanvas()) return;
    SyncIn(ParentRect());
}

void RectTransform::SyncIn(const Rect& parentRect) const {
    Transform* t = const_cast<Transform*>(transform());
    if (!t) return;
    const Vector2 ref = ReferenceIn(parentRect);
    const Vector3 local = t->localPosition();
    const Vector2 xy = XY(local);
    // A position set explicitly comes first and overrides any move of the Transform since the last
    // sync. The local z is kept.
    if (apDirty_) {
        apDirty_ = false;
        synced_ = true;
        ref_ = ref;
        lastLocal_ = ref + ap_;
        if (lastLocal_ != xy) t->SetLocalPosition({lastLocal_.x, lastLocal_.y, local.z});
        return;
    }
    if (!synced_) {
        synced_ = true;
        ref_ = ref;
        auto& a = const_cast<AnchoredField&>(anchored_);
        // The loaded or copied value counts only if the object has not moved since; otherwise the
        // Transform's position wins and the anchored position is derived from it.
        if (a.pending && xy == a.localAtSet) {
            ap_ = a.value;
            lastLocal_ = ref + ap_;
            if (lastLocal_ != xy) t->SetLocalPosition({lastLocal_.x, lastLocal_.y, local.z});
        } else {
            ap_ = xy - ref;
            lastLocal_ = xy;
        }
        a.pending = false;
        return;
    }
    if (xy != lastLocal_) {
        // Moved by game code: the anchored position follows, the object stays where it was put.
        ap_ = xy - ref;
        ref_ = ref;
        lastLocal_ = xy;
    } else if (ref != ref_) {
        // Only the reference moved, through the parent's rectangle or this object's anchors or
        // pivot. The anchored position is kept and the object follows. If the object had moved as
        // well, the branch above would have taken its new place instead.
        ref_ = ref;
        lastLocal_ = ref + ap_;
        t->SetLocalPosition({lastLocal_.x, lastLocal_.y, local.z});
    }
}

// Follows the same cases as SyncIn but changes nothing, so it can be used while writing or copying
// fields.
Vector2 RectTransform::CurrentAnchoredPosition() const {
    if (apDirty_) return ap_;
    const Transform* t = transform();
    const Vector2 xy = t ? XY(t->localPosition()) : Vector2{};
    if (!synced_) {
        if (anchored_.pending && xy == anchored_.localAtSet) return anchored_.value;
        return xy - ReferenceIn(ParentRect());
    }
    return xy == lastLocal_ ? ap_ : xy - ReferenceIn(ParentRect());
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return CurrentAnchoredPosition();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (!transform() || DrivenByCanvas()) return;
    ap_ = v;
    // Makes Sync take the branch that applies ap_; otherwise ap_ would be recomputed from the old
    // local position. A pending loaded value is dropped, as this one is newer.
    apDirty_ = true;
    anchored_.pending = false;
    Sync();
}

// Stores everything without touching the Transform. The object moves at the next Sync or SyncIn,
// so a layout pass can place children without a parent lookup for each.
void RectTransform::Drive(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    sizeDelta_ = sizeDelta;
    ap_ = anchoredPosition;
    apDirty_ = true;
    anchored_.pending = false;
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, transform() ? transform()->localPosition().z : 0.0f};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    // z is handled separately because syncing preserves it. On a canvas-driven object x and y are
    // ignored, but z is still written.
    SetAnchoredPosition({v.x, v.y});
    if (Transform* t = transform()) {
        Vector3 l = t->localPosition();
        if (l.z != v.z) t->SetLocalPosition({l.x, l.y, v.z});
    }
}

// The corners measured from the anchors: anchored x 10, sizeDelta 100 and pivot 0.5 give -40 here
// and 60 for offsetMax.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(sizeDelta_, Vector2::one() - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves one corner and holds the opposite one. From -40 and 60, setting -20 gives off 20,
    // sizeDelta 80 and anchored x 20, so the maximum is still 60.
    Vector2 off = v - offsetMin();
    sizeDelta_ -= off;
    SetAnchoredPosition(anchoredPosition() + Mul(off, Vector2::one() - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 off = v - offsetMax();
    sizeDelta_ += off;
    SetAnchoredPosition(anchoredPosition() + Mul(off, pivot_));
}

// Order is bottom-left, top-left, top-right, bottom-right.
void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.x, r.y, 0.0f};
    out[1] = {r.x, r.y + r.height, 0.0f};
    out[2] = {r.x + r.width, r.y + r.height, 0.0f};
    out[3] = {r.x + r.width, r.y, 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    // Applies this object's outstanding position before its matrix is used; ancestors are not
    // synced here.
    Sync();
    GetLocalCorners(out);
    const Transform* t = transform();
    for (int i = 0; i < 4; ++i) out[i] = t->TransformPoint(out[i]);
}

// SizeIn solved for sizeDelta: size 100 in a parent of 300 with anchors 0 to 1 gives -200. No sync
// is needed, since sizeDelta does not enter the reference point.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    Rect p = ParentRect();
    const float parentSize = i == 0 ? p.width : p.height;
    const float span = i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
    (i == 0 ? sizeDelta_.x : sizeDelta_.y) = size - parentSize * span;
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool horizontal = edge == Edge::Left || edge == Edge::Right;
    const bool far = edge == Edge::Right || edge == Edge::Top;
    const float anchor = far ? 1.0f : 0.0f;
    // Takes in any move made under the old anchors, so the axis not being set keeps its right
    // value in ap.
    Sync();
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_;
    Vector2 ap = CurrentAnchoredPosition();
    if (horizontal) {
        amin.x = amax.x = anchor;
        sd.x = size;
        // The inset runs inwards, hence negative from the far edge: inset 10, size 100 and pivot
        // 0.5 from the right put the pivot at -60.
        ap.x = far ? -inset - size * (1.0f - pivot_.x) : inset + size * pivot_.x;
    } else {
        amin.y = amax.y = anchor;
        sd.y = size;
        ap.y = far ? -inset - size * (1.0f - pivot_.y) : inset + size * pivot_.y;
    }
    anchorMin_ = amin;
    anchorMax_ = amax;
    sizeDelta_ = sd;
    SetAnchoredPosition(ap);
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // Does not stop at the first hit, so the outermost canvas is returned, not the nearest.
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

bool RectTransform::ScreenCenter(Vector2& out) const {
    const Canvas* c = canvas();
    if (!c) return false;
    Rect r = rect();
    Sync();
    Vector3 world = transform()->TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f});
    const Camera* cam = c->eventCamera();
    // A centre at or behind the camera plane has no usable screen point; out is left untouched, as
    // it is without a canvas.
    if (cam && cam->WorldToScreenPoint(world).z <= 0.0f) return false;
    out = RectTransformUtility::WorldToScreenPoint(cam, world);
    return true;
}

// ---------------- conversions ----------------

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
    // Without a camera, world x and y are taken as screen pixels directly.
    if (!cam) return {world.x, world.y};
    Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 screen) {
    if (cam) return cam->ScreenPointToRay({screen.x, screen.y, 0.0f});
    // Starts 100 units in front of the z = 0 plane and looks along +z, so a rectangle with z below
    // -100 is behind the ray and not hit.
    return {{screen.x, screen.y, -100.0f}, Vector3::forward()};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rt, Vector2 screen,
                                                              const Camera* cam, Vector3& out) {
    out = Vector3::zero();
    if (!rt || !rt->transform()) return false;
    rt->Sync();
    const Transform* t = rt->transform();
    Ray ray = ScreenPointToRay(cam, screen);
    Vector3 normal = t->rotation() * Vector3::back();
    float denom = Vector3::Dot(normal, ray.direction);
    // The ray runs nearly parallel to the rectangle's plane, and dividing would give a huge or
    // infinite distance.
    if (std::fabs(denom) < 1e-6f) return false;
    // Distance along the ray to the plane. Without a camera, an unrotated rectangle at z = 0 gives
    // -100 / -1 = 100. The rectangle's edges are not considered, so points outside it succeed too.
    float d = Vector3::Dot(normal, t->position() - ray.origin) / denom;
    if (d < 0.0f) return false;
    out = ray.GetPoint(d);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screen,
                                                              const Camera* cam, Vector2& out) {
    out = Vector2::zero();
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rt, screen, cam, world)) return false;
    out = XY(rt->transform()->InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rt, Vector2 screen, const Camera* cam) {
    Vector2 local;
    // The local point and rect() share a space with the pivot at the origin, so they compare
    // directly.
    return ScreenPointToLocalPointInRectangle(rt, screen, cam, local) && rt->rect().Contains(local);
}

}  // namespace pf
