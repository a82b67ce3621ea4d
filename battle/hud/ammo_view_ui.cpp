/*
 * Takes a press on the video button through an asynchronous ad and back. ClickFree sets waiting_,
 * and the ad manager's callbacks lead to lookVideoSuccess or lookVideoFail, which clear it. A
 * completed video goes on to Grant, which pays through GameViewUI::AddBullet and closes the offer.
 * After an unfinished or failed video the offer stays open, so the player can try again or
 * decline.
 */
#include "battle/hud/ammo_view_ui.h"

#include "battle/hud/game_view_ui.h"
#include "battle/hud/hud_util.h"
#include "battle/view_manager.h"
#include "core/constant.h"
#include "core/krelmo_ad_manager.h"
#include "core/report_manager.h"
#include "platform/events.h"
#include "platform/numtext.h"
#include "platform/registry.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

PF_COMPONENT(AmmoViewUI) {
    r.Field("ViewUI", &AmmoViewUI::ViewUI);
    r.Field("txtAmmoNum", &AmmoViewUI::txtAmmoNum);
}
PF_INVOKABLE(AmmoViewUI, ClickFree);
PF_INVOKABLE(AmmoViewUI, ClickClose);
PF_INVOKABLE(AmmoViewUI, ClickOk);

namespace {
void Outcome(const char* outcome) { pf::Events::Emit("offer", {{"state", "video"}, {"outcome", outcome}}); }
}  // namespace

void AmmoViewUI::OnEnable() { ReportManager::Instance().ReportEvent("RV_AmmoUIShow"); }

void AmmoViewUI::Start() { hud::SetText(txtAmmoNum, "+" + pf::NumText(Constant::Instance().AmmoRewardNum)); }

void AmmoViewUI::ShowOrHide(bool type) {
    if (pf::GameObject* v = ViewUI.get()) v->SetActive(type);
}

void AmmoViewUI::SetWaiting(bool on) {
    waiting_ = on;
    // The video button shows it takes no second press until the outcome.
    if (pf::GameObject* v = ViewUI.get())
        if (pf::Transform* t = v->transform()->Find("BtnFree"))
            if (pf::Button* b = t->gameObject()->GetComponent<pf::Button>()) b->interactable = !on;
}

void AmmoViewUI::ClickFree() {
    // The press is reported before the waiting_ test, so presses that are then ignored are counted
    // too.
    ReportManager::Instance().ReportEvent("RV_AmmoUIClick");
    if (waiting_) return;
    SetWaiting(true);
    // The ad can end after this component is gone, so both callbacks look it up through a handle
    // and do nothing if it no longer exists.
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
    // Waiting ends before the result is examined, so the video button works again on the path that
    // leaves the offer open.
    SetWaiting(false);
    Outcome(isComplete ? "watched" : "closed");
    if (!isComplete) {
        if (ViewManager* vm = ViewManager::instance.get()) vm->ShowTip("Video not completed playing");
        return;
    }
    Grant();
}

void AmmoViewUI::lookVideoFail() {
    SetWaiting(false);
    Outcome("unavailable");
    if (ViewManager* vm = ViewManager::instance.get()) vm->ShowTip("Video loading failed");
}

void AmmoViewUI::ClickClose() {
    // Giving up while the video plays would lose the level and then pay its shells.
    if (waiting_) return;
    Hide();
    pf::Events::Emit("offer", {{"state", "declined"}});
    if (ViewManager* vm = ViewManager::instance.get()) vm->ShowOverView(false, 0);
}

void AmmoViewUI::ClickOk() { Grant(); }

void AmmoViewUI::Grant() {
    // Without a view manager or HUD no shells are added, but the offer still closes.
    if (ViewManager* vm = ViewManager::instance.get())
        if (GameViewUI* hud = vm->gameViewUI.get()) hud->AddBullet();
    Hide();
}

void AmmoViewUI::Hide() {
    ShowOrHide(false);
    // The component's own object goes off as well as ViewUI, so the next activation runs OnEnable
    // and reports a new showing.
    gameObject()->SetActive(false);
}
