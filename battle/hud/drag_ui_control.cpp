/*
 * Turns a press, drag and release into camera moves, marker movement and possibly a shot through
 * GameViewUI::ClickShootBtn. isDrag gates the path: OnPointerDown sets it, OnDrag and Update do
 * nothing without it, and OnPointerUp or OnDisable clears it. Update measures the hold in
 * DownTime, which lets the release tell a held press from a tap. RulerCtr works apart from this,
 * with its own isDown, and moves its handle, label and the camera together.
 */
#include "battle/hud/drag_ui_control.h"

#include <cmath>

#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/hud/hud_util.h"
#include "core/constant.h"
#include "core/report_manager.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::Vector2;
using pf::Vector3;

PF_ENUM_NAMES(DragState, "Move", "Rotate");

PF_COMPONENT(DragUIControl) {
    r.Field("dragState", &DragUIControl::dragState);
    r.Field("radius", &DragUIControl::radius);
    r.Field("DownTimelimit", &DragUIControl::DownTimelimit);
    r.Field("scaleRatio", &DragUIControl::scaleRatio);
    r.Field("PositionV", &DragUIControl::PositionV);
    r.Field("moveValue", &DragUIControl::moveValue);
}

PF_COMPONENT(RulerCtr) {
    r.Field("Img", &RulerCtr::Img);
    r.Field("txt", &RulerCtr::txt);
}

namespace {

void SetLocalX(const pf::Handle<pf::Transform>& t, float x) {
    if (!t) return;
    Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}

void SetLocalY(const pf::Handle<pf::Transform>& t, float y) {
    if (!t) return;
    Vector3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
}

}  // namespace

void DragUIControl::Start() {
    gameViewUI = GameViewUI::InScene();
    if (gameViewUI) {
        const float P = PositionV, m = moveValue;
        leftMaxVx = -P, downMaxVy = -P, rightMaxVx = P, upMaxVy = P;
        // Each marker travels moveValue towards the centre. With 114.5 and 6.5 the left one goes
        // from -114.5 to -108 and the right one from 114.5 to 108.
        leftMinVx = m - P, downMinVy = m - P, rightMinVx = P - m, upMinVy = P - m;
    }
    lvl = pf::PlayerPrefs::GetInt("Level", 1);
}

void DragUIControl::RestMarkers() {
    leftMaxVx = -PositionV, rightMaxVx = PositionV, upMaxVy = PositionV, downMaxVy = -PositionV;
}

void DragUIControl::PlaceMarkers() {
    GameViewUI* h = gameViewUI.get();
    if (!h) return;
    SetLocalX(h->AimLeft, leftMaxVx);
    SetLocalX(h->AimRight, rightMaxVx);
    SetLocalY(h->AimUp, upMaxVy);
    SetLocalY(h->AimDown, downMaxVy);
}

void DragUIControl::OnPointerDown(Vector2 position) {
    if (PointerDownCall) PointerDownCall();
    // A second press during a drag still runs PointerDownCall but leaves the first press's origin
    // and hold time alone.
    if (isDrag) return;
    isDrag = true;
    InitDownPos = position;
    DownTime = 0;
    RestMarkers();
    PlaceMarkers();
    CurMovePos = position;
    GameViewUI* h = gameViewUI.get();
    // On level 1 the first touch ends the hand tutorial and reports the level start, which
    // GameViewUI::SetGameShowUI leaves out for that level. isReport keeps later presses from
    // reporting it again.
    if (lvl == 1 && h) {
        h->ShowAllUI(false);
        if (!isReport) {
            isReport = true;
            ReportManager& r = ReportManager::Instance();
            r.LevelStart(lvl);
            r.ReportEvent("enterLv" + pf::NumText(lvl));
            r.ReportEvent("level_start_" + pf::NumText(lvl));
        }
        ReportManager::Instance().ReportEvent("moveCamera");
    }
}

void DragUIControl::OnDrag(Vector2 position) {
    CameraControl* cam = CameraControl::intance.get();
    if (Constant::Instance().GameState != _GameState::Game || (cam && cam->IsMoveCamera) || !isDrag) return;
    // Rotation uses the step since the last event, while panning uses the whole offset from the
    // press, capped at length 1. With radius 300, a finger 150 pixels to the right pans at 0.5 and
    // one 600 pixels away at 1.
    const Vector2 moved = (position - CurMovePos) / radius;
    RotateDirction = {moved.x, moved.y, 0};
    const Vector2 d = position - InitDownPos;
    const float len = d.magnitude();
    if (len <= radius) MoveDirction = {d.x / radius, d.y / radius, 0};
    else if (len > 0.00001f) MoveDirction = {d.x / len, d.y / len, 0};
    else MoveDirction = Vector3::zero();
    if (cam) {
        if (dragState == DragState::Rotate) cam->RotateCamera(RotateDirction);
        else if (dragState == DragState::Move) cam->DragCamera(true, 0, MoveDirction);
    }
    CurMovePos = position;
}

void DragUIControl::Update() {
    GameViewUI* h = gameViewUI.get();
    // The hold is timed only while isDelayShoot is on. Otherwise DownTime stays 0 and a release
    // cannot pass a limit of zero or more.
    if (!isDrag || !h || !h->isDelayShoot) return;
    const float step = scaleRatio * pf::Time::deltaTime();
    // fmin and fmax stop the markers at their end values. At scaleRatio 2 a travel of 6.5 takes
    // 3.25 seconds.
    leftMaxVx = std::fmin(leftMaxVx + step, leftMinVx);
    downMaxVy = std::fmin(downMaxVy + step, downMinVy);
    rightMaxVx = std::fmax(rightMaxVx - step, rightMinVx);
    upMaxVy = std::fmax(upMaxVy - step, upMinVy);
    PlaceMarkers();
    DownTime += pf::Time::deltaTime();
}

void DragUIControl::OnPointerUp(Vector2) {
    isDrag = false;
    InitDownPos = Vector2::zero();
    MoveDirction = Vector3::zero();
    RotateDirction = Vector3::zero();
    if (CameraControl* cam = CameraControl::intance.get()) cam->DragCamera(false, -1, Vector3::zero());
    GameViewUI* h = gameViewUI.get();
    if (h && !h->isShowShootBtn && DownTime > DownTimelimit) {
        const Constant& c = Constant::Instance();
        if (c.CurLevel == 1) ReportManager::Instance().ReportEvent("cannonShoot");
        // In the "BaseA" variant a ready special weapon blocks the shell, so releasing the drag
        // does not fire one then.
        if (!(c.ABVersion == "BaseA" && h->AbilityCooldownComplete)) h->ClickShootBtn();
    }
    DownTime = 0;
    RestMarkers();
    PlaceMarkers();
}

void DragUIControl::OnDisable() {
    isDrag = false;
    InitDownPos = Vector2::zero();
    MoveDirction = Vector3::zero();
    RotateDirction = Vector3::zero();
    // A pan left on would hold every scripted camera move for ever.
    if (CameraControl* cam = CameraControl::intance.get()) cam->DragCamera(false, -1, Vector3::zero());
}

std::string RulerCtr::Label(float y) {
    // Tenths are rounded down: y = -100 gives 50 / 12 * 0.2 = 0.83, cut to 0.8, so the label is
    // "x1.8".
    const float v = std::floor((y + 150.0f) / 12.0f * 0.2f * 10.0f) / 10.0f + 1.0f;
    return "x" + pf::NumTextFixed(v, 1);
}

void RulerCtr::Start() {
    StratValue = -150;
    transform()->SetLocalPosition({0, -150, 0});
    hud::SetText(txt, "x1.0");
    StartPos = transform()->localPosition();
}

void RulerCtr::OnPointerDown(Vector2 position) {
    isDown = true;
    InitDownPos = CurDownPos = position;
    StartPos = transform()->localPosition();
}

void RulerCtr::OnPointerUp(Vector2) {
    isDown = false;
    InitDownPos = CurDownPos = Vector2::zero();
    StartPos = Vector3::zero();
}

void RulerCtr::OnDrag(Vector2 position) {
    if (!isDown) return;
    const Vector2 d = position - InitDownPos;
    MoveDirction = {d.x, d.y, 0};
    // The handle is placed from where the press began, not from its last place, so a finger that
    // overshoots an end must come back before the handle leaves it.
    const float y = pf::Mathf::Clamp(StartPos.y + MoveDirction.y, -150.0f, 150.0f);
    transform()->SetLocalPosition({StartPos.x, y, StartPos.z});
    StratValue = y;
    hud::SetText(txt, Label(y));
    const float dy = position.y - CurDownPos.y;
    CameraControl* cam = CameraControl::intance.get();
    // The camera follows the step since the last event, at 1.5 times its size: 10 pixels up the
    // screen lowers it by 15. Once the handle is at the end it is pushed towards, the camera gets
    // no more.
    if (dy >= 0 && y < 150) {
        AddValue = 1.5f * dy;
        if (cam) cam->DragToMoveCameraDown(-AddValue);
    } else if (dy < 0 && y > -150) {
        AddValue = -1.5f * dy;
        if (cam) cam->DragToMoveCameraUp(AddValue);
    }
    // Updated at the ends too, so movement past an end is not added to the next camera step.
    CurDownPos = position;
}
