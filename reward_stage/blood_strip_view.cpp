/*
 * Moves health bars between two lists: user holds bars bound to an NPC, pool holds hidden ones
 * ready for reuse. "BloodStripCreator" on the event bus binds a bar and "BloodStripReMove"
 * releases it. Between the two, Update compares the NPC's Hp with the values stored in the bar,
 * redraws on a change and moves the bar on screen. Bars are copied between the lists, while the
 * scene objects behind them stay alive through handles.
 */
#include "reward_stage/blood_strip_view.h"

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/resources.h"
#include "platform/ui/image.h"
#include "reward_stage/view_event_manage.h"

using pf::Vector3;

PF_COMPONENT(BloodStripView) {
    r.Field("Item", &BloodStripView::Item);
    r.Field("BossItem", &BloodStripView::BossItem);
}

namespace {
void Show(const pf::Handle<pf::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

// ---- one bar ----

BloodStripView::BloodInfo::BloodInfo(pf::GameObject* r, pf::Image* fill, NpcBase* npc)
    : root(r), pro(fill), binding(npc) {
    // InitHp is what counts as a full bar, and UpHp is the Hp last drawn. Both start at the NPC's
    // Hp at binding, so an NPC that arrives with 400 has a full bar at 400.
    InitHp = UpHp = npc ? npc->Hp : 0;
    if (npc) npcType = npc->npcType;
    Show(root, false);
    if (r) animation = r->GetComponent<pf::Animation>();
}

void BloodStripView::BloodInfo::Reset(NpcBase* npc) {
    binding = npc;
    InitHp = UpHp = npc ? npc->Hp : 0;
    if (npc) npcType = npc->npcType;
    Show(root, false);
    // A reused bar still shows the fill of its previous NPC, often empty, so it is filled again
    // before it is next seen.
    if (pf::Image* img = pro.get()) img->SetFillAmount(1);
}

void BloodStripView::BloodInfo::PlayTween() {
    if (pf::Animation* a = animation.get()) a->Play("bloodtween");
}

// ---- the view ----

void BloodStripView::Start() {
    ViewEventManage* bus = ViewEventManage::Instance();
    if (!bus) return;
    pf::Handle<BloodStripView> self(this);
    bus->RegisterAs<pf::Handle<NpcBase>>("BloodStripCreator", this, [self](const pf::Handle<NpcBase>& n) {
        self.call([&n](BloodStripView& v) { v.Creator(n); });
    });
    bus->RegisterAs<pf::Handle<NpcBase>>("BloodStripReMove", this, [self](const pf::Handle<NpcBase>& n) {
        self.call([&n](BloodStripView& v) { v.ReMove(n); });
    });
}

void BloodStripView::Creator(const pf::Handle<NpcBase>& h) {
    NpcBase* npc = h.get();
    if (!npc) return;
    for (auto it = pool.begin(); it != pool.end(); ++it)
        if (it->npcType == npc->npcType) {
            // Copied out first because erase invalidates the iterator; the loop is left by return
            // for the same reason.
            BloodInfo bar = *it;
            pool.erase(it);
            bar.Reset(npc);
            user.push_back(bar);
            return;
        }
    // MiniArms and Tank bars come from the same template, yet the pool search above matches the
    // exact kind, so a Tank never takes over a MiniArms bar.
    const pf::Template* t = npc->npcType == NpcBase::NpcType::Boss ? BossItem : Item;
    if (!t) return;
    pf::GameObject* go = pf::Instantiate(t, transform());
    if (!go) return;
    pf::Image* fill = nullptr;
    // The fill image is expected on the first child of the root's first child. Without it the bar
    // still appears and follows, but its fill does not change.
    if (pf::Transform* c = go->transform()->childCount() > 0 ? go->transform()->GetChild(0) : nullptr)
        if (c->childCount() > 0) fill = c->GetChild(0)->gameObject()->GetComponent<pf::Image>();
    user.emplace_back(go, fill, npc);
}

void BloodStripView::ReMove(const pf::Handle<NpcBase>& h) {
    const NpcBase* npc = h.get();
    if (!npc) return;
    for (auto it = user.begin(); it != user.end(); ++it)
        if (it->binding.get() == npc) {
            BloodInfo bar = *it;
            user.erase(it);
            Show(bar.root, false);
            pool.push_back(bar);
            return;
        }
}

void BloodStripView::Update() {
    const pf::Camera* cam = pf::Camera::main();
    // The index moves on just for bars that stay: erasing shifts the next bar into slot i, which
    // must be looked at in turn.
    for (size_t i = 0; i < user.size();) {
        BloodInfo& bar = user[i];
        const NpcBase* npc = bar.binding.get();
        if (!npc || !bar.root) {
            // Its NPC went without a release: the bar goes back to the pool rather than following nothing.
            BloodInfo freed = bar;
            user.erase(user.begin() + static_cast<long>(i));
            if (freed.root) {
                Show(freed.root, false);
                pool.push_back(freed);
            }
            continue;
        }
        ++i;
        if (npc->Hp >= bar.InitHp) continue;
        // With InitHp 1000, a hit of 250 sets the fill to 0.75 and plays the tween once; in later
        // frames Hp equals UpHp and the bar is merely moved.
        if (npc->Hp != bar.UpHp) {
            if (pf::Image* img = bar.pro.get()) img->SetFillAmount(bar.InitHp > 0 ? npc->Hp / bar.InitHp : 0.0f);
            if (!bar.root->activeSelf()) bar.root->SetActive(true);
            bar.UpHp = npc->Hp;
            bar.PlayTween();
        }
        const pf::GameObject* head = npc->BloodHead ? npc->BloodHead.get() : npc->gameObject();
        Vector3 s = cam ? cam->WorldToScreenPoint(head->transform()->position()) : Vector3::zero();
        // The depth that comes with a screen point is dropped, which keeps the bars in one plane.
        s.z = 0;
        bar.root->transform()->SetPosition(s);
    }
}
