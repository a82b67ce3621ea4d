/*
 * Drives two overlay widgets from world positions and health figures. HpUI is pushed by its
 * callers, who choose its sprites, move it and report health changes, while its own Update just
 * drains the trailing fill. Arrow pulls instead: once SetTarget_ has enabled it, it reads the
 * target's position every frame, hides while the target is in view and otherwise places itself at
 * a border. Its two placement functions work in different spaces, BorderPosition in canvas units
 * around the centre and OffScreenPosition in screen pixels, so their results must go to
 * SetLocalPosition and SetPosition respectively.
 */
#include "battle/hud/hp_ui.h"

#include <cmath>

#include "battle/units/base_unit.h"
#include "battle/hud/hud_util.h"
#include "battle/view_manager.h"
#include "core/static_utils.h"
#include "platform/camera.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/time.h"

using pf::Quaternion;
using pf::Vector3;

PF_COMPONENT(HpUI) {
    r.Field("proground", &HpUI::proground);
    r.Field("greenPro", &HpUI::greenPro);
    r.Field("progress", &HpUI::progress);
    r.Field("aim", &HpUI::aim);
    r.Field("redSp", &HpUI::redSp);
    r.Field("greedSp", &HpUI::greedSp);
    r.Field("blueSp", &HpUI::blueSp);
    r.Field("redSp2", &HpUI::redSp2);
    r.Field("greedSp2", &HpUI::greedSp2);
    r.Field("blueSp2", &HpUI::blueSp2);
    r.Field("bossSp", &HpUI::bossSp);
}

PF_COMPONENT(Arrow) {
    r.Field("arrow", &Arrow::arrow);
    r.Field("devValue", &Arrow::devValue);
    r.Field("devValueH", &Arrow::devValueH);
    r.Field("ArrowType", &Arrow::ArrowType);
}

void HpUI::Start() {
    hud::MakeFilled(progress);
    hud::MakeFilled(greenPro);
    hud::SetFill(progress, 1);
    hud::SetFill(greenPro, 1);
    if (const pf::RectTransform* r = aim ? pf::RectTransform::Find(aim.get()) : nullptr) aimrect = r->rect();
}

// The camp sets both sprites first, then the unit's kind overrides them, so the order matters: a
// boss keeps its camp's bar and changes just the aim picture, a hostage changes both. A unit of
// neither camp returns before the overrides.
void HpUI::SetProCamp(BaseUnit* unit) {
    if (!unit) return;
    pf::Image* p = hud::Image(progress);
    pf::Image* a = hud::Image(aim);
    if (unit->campType == CampType::Friend) {
        if (p) p->sprite = greedSp;
        if (a) a->sprite = greedSp2;
    } else if (unit->campType == CampType::Enemy) {
        if (p) p->sprite = redSp;
        if (a) a->sprite = redSp2;
    } else {
        return;
    }
    if (unit->enemyCampType == EnemyCampType::Boss) {
        if (a) a->sprite = bossSp;
        hud::SetSize(aim, {202, 202});
    } else if (unit->enemyCampType == EnemyCampType::Hostage) {
        if (p) p->sprite = blueSp;
        if (a) a->sprite = blueSp2;
    }
}

void HpUI::UpdatePosition(Vector3 pos, pf::Transform*) {
    const pf::Camera* cam = pf::Camera::main();
    Vector3 s = cam ? cam->WorldToScreenPoint(pos) : Vector3::zero();
    s.z = 0;
    transform()->SetPosition(s);
}

// The value is the front bar's fill fraction, while start, target and total are health amounts
// that Update divides by the total. A call during a drain restarts it from the given start.
void HpUI::ReviseProgress(float value, float start, float target, float total) {
    hud::SetFill(progress, value);
    startValue = start;
    targetValue = target;
    totalValue = total;
    dvalue = target - start;
    isReduceHp = true;
}

void HpUI::SetImgSize(float width, float height) {
    hud::SetSize(aim, {width, height});
}

void HpUI::Update() {
    if (!isReduceHp) return;
    // The whole difference drains in 1.2 seconds whatever its size: from 100 to 70, dvalue is -30
    // and the bar loses 25 a second. A rise in health puts the target above the start, so the
    // check below normally snaps to it on the first frame.
    startValue += pf::Time::deltaTime() * dvalue / 1.2f;
    if (targetValue > startValue) {
        startValue = targetValue;
        isReduceHp = false;
    }
    // A unit with no full health shows a full trailing bar rather than a NaN.
    hud::SetFill(greenPro, totalValue != 0 ? startValue / totalValue : 1.0f);
}

// ---- Arrow ----

Arrow::Arrow() {
    ScreenWidth = static_cast<float>(pf::Screen::width());
    ScreenHeight = static_cast<float>(pf::Screen::height());
}

void Arrow::SetTarget_(pf::Transform* self, pf::Transform* target) {
    Self = self;
    Target = target;
    isEnabled = true;
}

// Ahead of the camera the point is clamped to the margins. Behind it, the arrow sits on the bottom
// margin with x negated: at width 1080, an x of -300 gives 300, -2000 gives 1040, and anything
// above -40 gives 40.
Vector3 Arrow::OffScreenPosition(Vector3 s, float width, float height) {
    if (s.z > 0) return {pf::Mathf::Clamp(s.x, 40.0f, width - 40.0f), pf::Mathf::Clamp(s.y, 200.0f, height - 200.0f), 0};
    const float x = s.x > -40.0f ? 40.0f : std::fmin(-s.x, width - 40.0f);
    return {x, 200.0f, 0};
}

// Takes an unsigned angle from straight up, 0 to 180, with the sign of uz choosing the side. The
// exact verticals are split off because the tangent is undefined there.
Vector3 Arrow::BorderPosition(float direction, float uz, float showWidth, float showHeight) {
    Vector3 p;
    if (direction == 0) {
        p = {0, showHeight, 0};
    } else if (direction == 180) {
        p = {0, -showHeight, 0};
    } else {
        const float A = std::tan((90.0f - direction) * pf::Mathf::Deg2Rad);
        // C is where the ray meets the top or bottom edge; if that lies beyond the sides, the side
        // edge is used. With half sizes 500 and 800, 30 degrees gives (462, 800), and 60 degrees
        // gives C = 1386, hence (500, 289).
        const float C = showHeight / A;
        if (-showWidth < C && C < showWidth) {
            p = direction <= 90 ? Vector3{C, showHeight, 0} : Vector3{-C, -showHeight, 0};
        } else {
            const float y = A * showWidth;
            p = {std::fabs(y) < showHeight ? showWidth : C, y, 0};
        }
    }
    if (uz > 0) p.x = -p.x;
    return p;
}

void Arrow::Start() {
    pf::GameObject* pic = arrow.get();
    if (pic) {
        for (pf::Image* i : pic->GetComponentsInChildren<pf::Image>(true)) i->raycastTarget = false;
        // Place turns the picture relative to this initial rotation in its border case.
        originRot = pic->transform()->localRotation();
    }
    const pf::Camera* cam = pf::Camera::main();
    if (pic && cam && Target) {
        const Vector3 s = cam->WorldToScreenPoint(Target->position());
        const float w = static_cast<float>(pf::Screen::width()), h = static_cast<float>(pf::Screen::height());
        const bool onScreen = s.x >= 0 && s.x <= w && s.y >= 0 && s.y <= h && s.z >= 0;
        const Vector3 vp = cam->WorldToViewportPoint(Target->position());
        const bool inView = vp.x > 0 && vp.x < 1 && vp.y > 0 && vp.y < 1 && vp.z > cam->nearClipPlane &&
                            vp.z < cam->farClipPlane;
        if (onScreen && inView) {
            pic->SetActive(false);
        } else {
            pic->transform()->SetPosition({pf::Mathf::Clamp(s.x, 10.0f, w - 10.0f),
                                           pf::Mathf::Clamp(s.y, 100.0f, h - 100.0f), 0});
            pic->SetActive(true);
        }
    }
    // Replaces the constructor's pixel sizes with canvas sizes, the units BorderPosition's local
    // result needs.
    ScreenWidth = ViewManager::CanvasWidth;
    ScreenHeight = ViewManager::CanvasHeight;
}

void Arrow::Update() {
    if (!isEnabled) return;
    // Reached only after SetTarget_, so an empty handle here means the target is gone and the
    // marker goes with it.
    if (!Target) {
        pf::Destroy(gameObject());
        return;
    }
    showWidth = ScreenWidth * 0.5f - devValue;
    showHeight = ScreenHeight * 0.5f - devValueH;
    const pf::Camera* cam = pf::Camera::main();
    if (!cam) return;
    const Vector3 s = cam->WorldToScreenPoint(Target->position());
    if (ArrowType != 0) return;
    Place(s, false);
}

void Arrow::Place(Vector3 s, bool) {
    pf::GameObject* pic = arrow.get();
    const pf::Camera* cam = pf::Camera::main();
    if (!pic || !cam) return;
    const float w = static_cast<float>(pf::Screen::width()), h = static_cast<float>(pf::Screen::height());
    const pf::Transform* camT = cam->transform();
    if (s.x >= 0 && s.y >= 0 && s.x <= w && s.y <= h && s.z >= 0) {
        const Vector3 vp = cam->WorldToViewportPoint(Target->position());
        const bool inView = vp.x > 0 && vp.x < 1 && vp.y > 0 && vp.y < 1 && vp.z > cam->nearClipPlane &&
                            vp.z < cam->farClipPlane;
        if (inView) {
            pic->SetActive(false);
            return;
        }
        pic->SetActive(true);
        const pf::Transform* self = Self ? Self.get() : camT;
        Vector3 p = (Target->position() - self->position()).normalized();
        // Removing the part along the camera's forward axis leaves the direction within the screen
        // plane, so its angle to the camera's up is the angle to draw.
        p = (p - camT->forward() * Vector3::Dot(p, camT->forward())).normalized();
        u = self->InverseTransformDirection(Vector3::Cross(camT->up(), p));
        direction = Vector3::Angle(p, camT->up());
        // A positive turn leans the picture left, matching BorderPosition, which negates x for the
        // same sign of u.z.
        const float turn = u.z > 0 ? direction : -direction;
        pic->transform()->SetLocalRotation(originRot * Quaternion::AngleAxis(turn, Vector3::forward()));
        pic->transform()->SetLocalPosition(BorderPosition(direction, u.z, showWidth, showHeight));
        return;
    }
    if (!pic->activeSelf()) pic->SetActive(true);
    const Vector3 at = OffScreenPosition(s, w, h);
    pic->transform()->SetPosition(at);
    const Vector3 out = at - Vector3{w * 0.5f, h * 0.5f, 0};
    // A point at the very centre has no direction to normalise, so the previous rotation stays.
    if (out.magnitude() >= 0.00001f)
        pic->transform()->SetRotation(Quaternion::FromToRotation(Vector3::up(), out.normalized()));
}
