/*
 * Compares the unit's hit points with those of the previous frame and, on a drop, runs a tint that
 * fades linearly to nothing. Update keeps the clock, Apply writes the level to the renderers.
 */
#include "battle/units/hit_flash.h"

#include "battle/units/base_unit.h"
#include "platform/registry.h"
#include "platform/time.h"

using namespace pf;

PF_COMPONENT(HitFlash) {
    r.Field("duration", &HitFlash::duration);
    r.Field("strength", &HitFlash::strength);
}

void HitFlash::Start() {
    unit_ = Handle<BaseUnit>(GetComponent<BaseUnit>());
    if (const BaseUnit* u = unit_.get()) lastHp_ = u->Hp;
}

void HitFlash::Update() {
    const BaseUnit* u = unit_.get();
    if (!u) return;
    if (u->Hp < lastHp_) {
        left_ = duration;
        if (renderers_.empty())  // gathered at the first hit: most units are never hit
            for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>()) {
                const Material* m = r->sharedMaterial().get();
                if (!m || m->color().a >= 1.0f) renderers_.emplace_back(r);  // see-through markers stay as they are
            }
    }
    lastHp_ = u->Hp;
    if (left_ <= 0.0f && level_ == 0.0f) return;
    left_ -= Time::deltaTime();
    // With the defaults, 0.05 s left gives 0.7 * 0.05 / 0.15, about 0.23.
    Apply(left_ > 0.0f && duration > 0.0f ? strength * left_ / duration : 0.0f);
}

void HitFlash::Apply(float k) {
    level_ = k;
    for (const Handle<MeshRenderer>& h : renderers_) {
        MeshRenderer* r = h.get();
        if (!r) continue;
        MaterialPropertyBlock b;
        // The block is read first so that its other properties survive the write.
        r->GetPropertyBlock(b);
        if (k > 0.0f) b.SetFloat("_Flash", k);
        else b.Remove("_Flash");
        r->SetPropertyBlock(b);
    }
}

void HitFlash::OnDisable() {
    // Update no longer runs once disabled, so an unfinished tint would stay on.
    if (level_ != 0.0f) Apply(0.0f);
    left_ = 0.0f;
}
