/*
 * Rewrites the graphic's alpha in each LateUpdate from the share of the clip still to play.
 */
#include "reward_stage/clip_alpha.h"

#include <algorithm>

#include "platform/animation.h"
#include "platform/registry.h"
#include "platform/ui/graphic.h"

PF_COMPONENT(ClipAlpha) {
    r.Field("clip", &ClipAlpha::clip);
    r.Field("maxAlpha", &ClipAlpha::maxAlpha);
}

void ClipAlpha::LateUpdate() {
    pf::Graphic* g = GetComponent<pf::Graphic>();
    pf::Animation* a = GetComponent<pf::Animation>();
    if (!g || !a) return;
    const pf::AnimationState* s = a->state(clip);
    // Halfway through with maxAlpha 0.8 gives 0.4; a missing or disabled clip gives 0.
    const float left = s && s->enabled ? 1.0f - std::clamp(s->normalizedTime(), 0.0f, 1.0f) : 0.0f;
    g->color.a = maxAlpha * left;
}
