/*
 * Raises or lowers the camera at a steady speed while the HUD's aim area is active. A key press
 * only sets MoveType, and later frames keep moving until the limit is reached.
 */
#include "battle/camera/camera_zoom.h"

#include <algorithm>

#include "battle/view_manager.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/time.h"

PF_COMPONENT(CameraZoom) {
    r.Field("MinHeight", &CameraZoom::MinHeight);
    r.Field("MaxHeight", &CameraZoom::MaxHeight);
    r.Field("Speed", &CameraZoom::Speed);
    r.Field("MoveType", &CameraZoom::MoveType);
}

void CameraZoom::Start() {
    if (ViewManager* v = ViewManager::instance.get()) gameui = v->gameViewUI;
    cameraControl = GetComponent<CameraControl>();
    // The overlook's reference height: the camera starts from the top of its range.
    if (CameraControl* cam = cameraControl.get())
        if (pf::Transform* init = cam->InitCameraPos.get()) {
            pf::Vector3 p = init->position();
            // CameraControl::SetInitPosition copies this pose into AimStartPosition, so the height
            // set here also becomes the reference for the height steps of weapons placed
            // afterwards.
            p.y = MaxHeight;
            init->SetPosition(p);
        }
}

void CameraZoom::Update() {
    // The HUD may come up after this component's first frame.
    if (!gameui.alive())
        if (ViewManager* v = ViewManager::instance.get()) gameui = v->gameViewUI;
    const GameViewUI* ui = gameui.get();
    const pf::GameObject* aim = ui ? ui->AimCtr.get() : nullptr;
    if (!aim || !aim->activeInHierarchy()) return;
    if (pf::Input::GetKeyDown(pf::KeyCode::W)) MoveType = 1;
    else if (pf::Input::GetKeyDown(pf::KeyCode::S)) MoveType = 0;
    pf::Transform* t = transform();
    pf::Vector3 p = t->position();
    const float step = Speed * pf::Time::deltaTime();
    // The last step is cut at the limit: at height 20.1 with a step of 0.2 the camera stops at 20,
    // not 19.9.
    if (MoveType == 1 && p.y > MinHeight) p.y = std::max(MinHeight, p.y - step);
    else if (MoveType == 0 && p.y < MaxHeight) p.y = std::min(MaxHeight, p.y + step);
    else return;
    t->SetPosition(p);
}
