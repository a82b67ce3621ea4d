/*
 * Connects the stage HUD to the event bus in both directions. Start registers the handlers that
 * fill the health bar, play a hit indicator and show the controls; OpenFire goes the other way,
 * hiding the controls and sending the aimed world point out as "OpenFire". Within this class only
 * BigShowBtn shows the controls again, so each order depends on a later "BigShowBtn" message.
 */
#include "reward_stage/rewar_view.h"

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/physics/physics.h"
#include "platform/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_event.h"
#include "reward_stage/view_event_manage.h"

using pf::Vector3;

PF_COMPONENT(RewarView) {
    r.Field("btnopenfire", &RewarView::btnopenfire);
    r.Field("Zhunxing", &RewarView::Zhunxing);
    r.Field("Hit", &RewarView::Hit);
    r.Field("Blood", &RewarView::Blood);
}
PF_INVOKABLE(RewarView, OpenFire);

void RewarView::Start() {
    ViewEventManage* bus = ViewEventManage::Instance();
    if (!bus) return;
    pf::Handle<RewarView> self(this);
    bus->Register("BigShowBtn", this, ViewEventManage::Action([self] { self.call([](RewarView& v) { v.BigShowBtn(); }); }));
    bus->RegisterAs<int>("ShowHit", this, [self](const int& i) { self.call([i](RewarView& v) { v.ShowHit(i); }); });
    bus->RegisterAs<float>("UpdateBlood", this, [self](const float& f) {
        self.call([f](RewarView& v) { v.UpdateBlood(f); });
    });
}

void RewarView::UpdateBlood(float fill) {
    // The fill is a fraction of the starting health: RewardWeapon sends 0.25 for 250 points left
    // of 1000.
    if (pf::Image* img = Blood.get()) img->SetFillAmount(fill);
}

void RewarView::ShowHit(int index) {
    const pf::GameObject* parent = Hit.get();
    // With two children, 0 and 1 play their animation, while -1 or 2 is ignored instead of
    // reaching GetChild.
    if (!parent || index < 0 || index >= parent->transform()->childCount()) return;
    if (auto* anim = parent->transform()->GetChild(index)->gameObject()->GetComponent<pf::Animation>())
        anim->Play("hit");
}

void RewarView::BigShowBtn() {
    if (Zhunxing) Zhunxing->SetActive(true);
    if (btnopenfire) btnopenfire->SetActive(true);
}

void RewarView::OpenFire() {
    const pf::Camera* cam = pf::Camera::main();
    if (!cam) return;
    // The ray goes through the screen centre, (960, 540) on a 1920 x 1080 screen, as in
    // RewardWeapon::Shoot, so bullets and salvo share one aim.
    const pf::Ray ray = cam->ScreenPointToRay(Vector3(pf::Screen::width() / 2.0f, pf::Screen::height() / 2.0f, 0));
    pf::RaycastHit hit;
    // Nothing under the crosshair: no salvo, so nothing would ever give the button back.
    if (!pf::Physics::Raycast(ray, hit)) return;
    // Hidden before the order: a salvo that ends inside it gives them back at once.
    if (Zhunxing) Zhunxing->SetActive(false);
    if (btnopenfire) btnopenfire->SetActive(false);
    if (ViewEventManage* bus = ViewEventManage::Instance()) bus->Distribution("OpenFire", hit.point);
}
