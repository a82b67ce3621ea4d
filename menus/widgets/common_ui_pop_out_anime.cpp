/*
 * Puts a panel at its starting pose, off to the right or at zero scale, then runs a coroutine that
 * brings it to the middle of the screen's width or to full scale. The start and end poses are
 * worked out once, while the duration and curve are read from the component on each step. With
 * ActionType None the coroutine still runs its time but changes no pose.
 */
#include "menus/widgets/common_ui_pop_out_anime.h"

#include <algorithm>

#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"

PF_COMPONENT(CommonUIPopOutAnime) {
    r.Field("anime_time", &CommonUIPopOutAnime::anime_time);
    r.Field("anime_curve", &CommonUIPopOutAnime::anime_curve);
    r.Field("ActionType", &CommonUIPopOutAnime::ActionType);
}

void CommonUIPopOutAnime::StartAnime() {
    pf::Transform* t = transform();
    const ViewActionType type = ActionType;
    if (type == ViewActionType::Move) {
        const pf::RectTransform* rt = pf::RectTransform::Find(gameObject());
        const float half = rt ? rt->rect().width * 0.5f : 0.0f;
        pf::Vector3 p = t->position();
        // The offset is taken from where the panel stands: at x 960 on a screen 1920 wide, a panel
        // 400 wide starts at 960 + 1920 + 200 = 3080.
        p.x += static_cast<float>(pf::Screen::width()) + half;
        p.z = 0;
        t->SetPosition(p);
    } else if (type == ViewActionType::Scale) {
        t->SetLocalScale(pf::Vector3::zero());
    }
    const pf::Vector3 startScale = t->localScale();
    const pf::Vector3 startPos = t->position();
    const pf::Vector3 targetScale = pf::Vector3::one();
    const pf::Vector3 targetPos{static_cast<float>(pf::Screen::width() / 2), startPos.y, 0};
    pf::Handle<CommonUIPopOutAnime> self(this);
    // The first advance runs inside this call, with the current frame's time, as a coroutine's body would.
    StartCoroutine([=, elapsed = 0.0f]() mutable -> pf::Wait {
        CommonUIPopOutAnime* a = self.get();
        if (!a) return pf::Wait::Done();
        const float duration = a->anime_time;
        if (!(elapsed < duration) && duration > 0) return pf::Wait::Done();
        elapsed = std::min(elapsed + pf::Time::deltaTime(), duration);
        // A duration of zero or less counts as complete, so the panel takes the curve's end value
        // in this one step and no division by zero occurs.
        const float fraction = duration > 0 ? elapsed / duration : 1.0f;
        // Progress is held to 0..1, so a curve value of 1.1 shows the target pose and nothing
        // beyond it.
        const float e = pf::Mathf::Clamp01(a->anime_curve.Evaluate(fraction));
        if (type == ViewActionType::Move) a->transform()->SetPosition(startPos + (targetPos - startPos) * e);
        else if (type == ViewActionType::Scale) a->transform()->SetLocalScale(startScale + (targetScale - startScale) * e);
        if (duration <= 0 || elapsed >= duration) return pf::Wait::Done();
        return pf::Wait::NextFrame();
    });
}
