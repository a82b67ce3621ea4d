/*
 * Counts named colliders entering a trigger and, when the count is used up, hides the game HUD and
 * ends the level as lost. The camera move comes in between: the loss is handed to it as a callback
 * and waits one more second after that.
 */
#include "battle/units/convey_ctr.h"

#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/view_manager.h"
#include "core/static_utils.h"
#include "platform/events.h"
#include "platform/physics/collider.h"
#include "platform/registry.h"

PF_COMPONENT(ConveyCtr) { r.Field("ContainNum", &ConveyCtr::ContainNum); }

void ConveyCtr::Start() {
    for (int i = 0; i < transform()->childCount(); ++i)
        if (transform()->GetChild(i)->gameObject()->name == "CameraPos") CameraPos = transform()->GetChild(i)->gameObject();
}

void ConveyCtr::OnTriggerEnter(pf::Collider* other) {
    if (!other || other->gameObject()->name != "Body") return;
    ContainNum -= 1;
    // Sent with the count already lowered: from 5, the first entry reports 4 left and the fifth
    // reports 0, which leads on to Escaped.
    pf::Events::Emit("escape", {{"zone", gameObject()->name}, {"left", ContainNum}});
    if (ContainNum > 0) return;
    Escaped();
}

void ConveyCtr::Escaped() {
    if (ViewManager* vm = ViewManager::instance.get())
        if (GameViewUI* hud = vm->gameViewUI.get()) hud->gameObject()->SetActive(false);
    // The callback runs later, so it holds a handle and does nothing if the zone is gone by then.
    pf::Handle<ConveyCtr> self(this);
    auto lose = [self] {
        if (ConveyCtr* z = self.get())
            StaticUtils::DelayToDo(z, 1.0f, [] {
                if (ViewManager* vm = ViewManager::instance.get()) vm->ShowOverView(false, 2);
            });
    };
    CameraControl* cam = CameraControl::intance.get();
    pf::GameObject* spot = CameraPos.get();
    // Without the camera or its spot the loss still comes, a second later.
    if (cam && spot) cam->SetLerpMoveTo(spot->transform()->position(), transform(), lose);
    else lose();
}
