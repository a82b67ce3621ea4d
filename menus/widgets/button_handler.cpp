/*
 * Shrinks a button while it is pressed, can play a sound and makes up for a missed click.
 * OnPointerDown records where the press began. OnPointerUp clears IsClick and waits for the end of
 * the frame, so that an OnPointerClick in between can set it; if none came, ClickIfMissed decides
 * by distance.
 */
#include "menus/widgets/button_handler.h"

#include "core/audio_manager.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/ui/selectable.h"

PF_COMPONENT(ButtonHandler) {
    r.Field("IsShowScale", &ButtonHandler::IsShowScale);
    r.Field("IsBreathing", &ButtonHandler::IsBreathing);
    r.Field("IsPlaySound", &ButtonHandler::IsPlaySound);
    r.Field("isFristShow", &ButtonHandler::isFristShow);
}

void ButtonHandler::OnPointerDown(const pf::PointerEventData& eventData) {
    if (IsPlaySound)
        if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes("button");
    transform()->SetLocalScale({0.9f, 0.9f, 0.9f});
    Downpos = {eventData.position.x, eventData.position.y, 0};
}

void ButtonHandler::OnPointerUp(const pf::PointerEventData& eventData) {
    transform()->SetLocalScale(pf::Vector3::one());
    IsClick = false;
    pf::Handle<ButtonHandler> self(this);
    // The first run only waits, the second does the check. The event is copied, as the reference
    // may not outlive the call.
    StartCoroutine([self, release = eventData, waited = false]() mutable -> pf::Wait {
        if (!waited) {
            waited = true;
            return pf::Wait::EndOfFrame();
        }
        if (ButtonHandler* h = self.get()) h->ClickIfMissed(release);
        return pf::Wait::Done();
    });
}

void ButtonHandler::OnPointerClick(const pf::PointerEventData&) { IsClick = true; }

void ButtonHandler::ClickIfMissed(const pf::PointerEventData& release) {
    if (IsClick) return;
    const pf::Vector3 up{release.position.x, release.position.y, 0};
    // Moving by (3, 3) is about 4.2 pixels and clicks; (3, 4) is exactly 5 and does not.
    if ((up - Downpos).magnitude() >= kClickSlop) return;
    // Through the button itself, so a button switched off (a video pending) stays off.
    if (pf::Button* b = GetComponent<pf::Button>()) b->OnPointerClick(release);
}

void ButtonHandler::Start() {
    if (IsBreathing)
        pf::Tween::Scale(transform(), 0.9f, 0.4f).SetEase(pf::Ease::OutCirc).SetLoops(-1, pf::LoopType::Yoyo);
}

void ButtonHandler::OnEnable() {
    // With the flag set, the first enabling only clears it; the scale-in can start with the next
    // one.
    if (isFristShow) {
        isFristShow = false;
        return;
    }
    if (IsShowScale) {
        transform()->SetLocalScale({0.9f, 0.9f, 0.9f});
        pf::Tween::Scale(transform(), 1.0f, 0.2f).SetEase(pf::Ease::Linear);
    }
}
