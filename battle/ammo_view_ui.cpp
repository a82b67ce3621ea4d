/*
 * Runs the out-of-ammo panel. The free offer goes through a rewarded video, and a completed one
 * ends in Grant, which has the HUD add the shells and closes the panel. An unfinished or failed
 * video shows a tip and leaves the panel open for another try.
 */
#include "battle/ammo_view_ui.h"

#include "battle/game_view_ui.h"
#include "battle/view_manager.h"
#include "core/constant.h"
#include "core/krelmo_ad_manager.h"
#include "core/report_manager.h"
#include "platform/registry.h"

PF_COMPONENT(AmmoViewUI) { r.Field("ViewUI", &AmmoViewUI::ViewUI); }

void AmmoViewUI::OnEnable() { ReportManager::Instance().ReportEvent("RV_AmmoUIShow"); }

void AmmoViewUI::ShowOrHide(bool type) {
    if (pf::GameObject* v = ViewUI.get()) v->SetActive(type);
}

void AmmoViewUI::ClickFree() {
    ReportManager::Instance().ReportEvent("RV_AmmoUIClick");
    // The video's result may come after the panel is destroyed; the handle then turns it into no
    // action.
    pf::Handle<AmmoViewUI> self(this);
    KrelmoAdManager::instance().ShowVideo(
        [self](bool complete) {
            if (AmmoViewUI* a = self.get()) a->lookVideoSuccess(complete);
        },
        [self] {
            if (AmmoViewUI* a = self.get()) a->lookVideoFail();
        });
}

void AmmoViewUI::lookVideoSuccess(bool isComplete) {
    if (!isComplete) {
        if (ViewManager* vm = ViewManager::instance.get()) vm->ShowTip("Video not completed playing");
        return;
    }
    Grant();
}

void AmmoViewUI::lookVideoFail() {
    if (ViewManager* vm = ViewManager::instance.get()) vm->ShowTip("Video loading failed");
}

void AmmoViewUI::ClickClose() {
    Hide();
    if (ViewManager* vm = ViewManager::instance.get()) vm->ShowOverView(false, 0);
}

void AmmoViewUI::ClickOk() { Grant(); }

void AmmoViewUI::Grant() {
    if (ViewManager* vm = ViewManager::instance.get())
        if (GameViewUI* hud = vm->gameViewUI.get()) hud->AddBullet();
    Hide();
}

// Switches off the content and this object too, so that opening the panel again runs OnEnable and
// reports it as shown.
void AmmoViewUI::Hide() {
    ShowOrHide(false);
    gameObject()->SetActive(false);
}
