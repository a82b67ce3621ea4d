/*
 * Turns presses, holds and idle time into building ticks on the linked BuildViewUI. A press ticks
 * at once through buildDown, Update repeats the tick while isDown holds, and buildUp ends the
 * hold. The second touch area calls the same buildDown and buildUp, so both share one hold state,
 * but it skips the click sound and the shrinking of the button.
 */
#include "menus/base/build_btn_ctr.h"

#include "core/audio_manager.h"
#include "core/constant.h"
#include "menus/base/build_manager.h"
#include "menus/base/build_view_ui.h"
#include "platform/registry.h"
#include "platform/time.h"

PF_COMPONENT(BuildBtnCtr) {
    r.Field("IsPlaySound", &BuildBtnCtr::IsPlaySound);
    r.Field("buildViewUI", &BuildBtnCtr::buildViewUI);
    r.Field("delayTime", &BuildBtnCtr::delayTime);
}
PF_COMPONENT(BuildBtnCtrAny) { r.Field("buildBtnCtr", &BuildBtnCtrAny::buildBtnCtr); }

void BuildBtnCtr::Awake() { audioSound = GetComponent<pf::AudioSource>(); }

void BuildBtnCtr::OnPointerDown(const pf::PointerEventData&) {
    if (IsPlaySound)
        if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes("button");
    transform()->SetLocalScale(pf::Vector3::one() * 0.9f);
    buildDown();
}

void BuildBtnCtr::OnPointerUp(const pf::PointerEventData&) {
    transform()->SetLocalScale(pf::Vector3::one());
    buildUp();
}

void BuildBtnCtr::buildDown() {
    // Stopped for good once the currency ran out (or a base was finished): a late press builds nothing.
    if (isAction) return;
    BuildViewUI* view = buildViewUI.get();
    // Tested before isDown is set below, so a second press during a running hold does not restart
    // the loop.
    if (!isDown && Constant::Instance().IsOpenSound)
        if (pf::AudioSource* src = audioSound.get())
            if (const pf::AudioClip* clip = pf::AudioClip::Load("Sound/buildGold")) {
                src->clip = clip;
                src->loop = true;
                src->Play();
            }
    if (view) {
        view->FloatCurrency();
        view->ChangeCurrency();
        if (view->HandGuide) {
            view->HandGuide->SetActive(false);
            if (pf::GameObject* g = view->GuideTip.get()) g->SetActive(false);
        }
    }
    isDown = true;
}

void BuildBtnCtr::buildUp() {
    // Returning here leaves isDown set and the sound playing, so Update goes on ticking after the
    // finger lifts, until isAction is set.
    BuildViewUI* view = buildViewUI.get();
    // A hold that finished a house runs on until the currency is used up.
    if (view && view->IsBuildComplete) return;
    StopSound();
    isDown = false;
    if (BuildManager* m = BuildManager::Intance.get())
        if (pf::GameObject* fx = m->BuildEffect.get(); fx && fx->activeSelf()) fx->SetActive(false);
}

void BuildBtnCtr::StopSound() {
    if (pf::AudioSource* src = audioSound.get()) src->Stop();
}

void BuildBtnCtr::Update() {
    if (isAction) return;
    const float dt = pf::Time::deltaTime();
    if (isDown) {
        FloatTime += dt;
        // At most one tick a frame, and the overshoot is dropped: with frames of 0.06 s and an
        // interval of 0.1 s, the tick comes at 0.12 s, every second frame.
        if (FloatTime > TimeInterval) {
            FloatTime = 0;
            if (BuildViewUI* view = buildViewUI.get()) {
                view->FloatCurrency();
                view->ChangeCurrency();
            }
        }
        return;
    }
    // Counts only time without a hold. Once past delayTime it stays there, so after a later
    // release the next Update starts building again.
    CurTimeDelay += dt;
    if (CurTimeDelay > delayTime) buildDown();
}

void BuildBtnCtrAny::OnPointerDown(const pf::PointerEventData&) {
    if (BuildBtnCtr* b = buildBtnCtr.get()) b->buildDown();
}

void BuildBtnCtrAny::OnPointerUp(const pf::PointerEventData&) {
    if (BuildBtnCtr* b = buildBtnCtr.get()) b->buildUp();
}
