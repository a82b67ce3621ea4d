/*
 * Listens for "Headshot" on the event bus and places a pop-up at the screen point sent with it,
 * flattened to z 0. It grows from nothing to full size.
 */
#include "reward_stage/jump_view.h"

#include "platform/resources.h"
#include "platform/tween.h"
#include "reward_stage/view_event_manage.h"

PF_COMPONENT(JumpView) { r.Field("Headshot", &JumpView::Headshot); }

void JumpView::Start() {
    if (ViewEventManage* bus = ViewEventManage::Instance())
        bus->RegisterAs<pf::Vector3>("Headshot", this, [self = pf::Handle<JumpView>(this)](const pf::Vector3& p) {
            self.call([p](JumpView& v) { v.CreatorHeadshot(p); });
        });
}

pf::GameObject* JumpView::CreatorHeadshot(pf::Vector3 point) {
    if (!Headshot) return nullptr;
    pf::GameObject* go = pf::Instantiate(Headshot, transform());
    if (!go) return nullptr;
    go->transform()->SetLocalScale(pf::Vector3::zero());
    go->transform()->SetPosition(pf::Vector3(point.x, point.y, 0));
    pf::Tween::Scale(go->transform(), pf::Vector3::one(), kGrowTime);
    // Outlasts the growth by half a second, so the tween ends before its object goes.
    pf::Destroy(go, kLife);
    return go;
}
