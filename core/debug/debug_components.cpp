/*
 * Averages per-frame rates over a short window and shows the mean in a text, and switches the
 * game's time scale between quarter and normal speed.
 */
#include "core/debug/debug_components.h"

#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

PF_COMPONENT(DeltaFPS) { r.Field("TextFps", &DeltaFPS::TextFps); }
PF_COMPONENT(StatFps) { r.Field("time", &StatFps::time); }
PF_COMPONENT(SlowmoToggler) {}
PF_COMPONENT(ClearData) {}
PF_INVOKABLE(SlowmoToggler, Slowmo);

void DeltaFPS::Reset() {
    _Accum = 0;
    _Frames = 0;
    _Timeleft = _UpdateInterval;
}

void DeltaFPS::Start() {
    Init();
    pf::Log("Application.targetFrameRate=======" + pf::NumText(pf::Application::targetFrameRate()));
}

void DeltaFPS::Update() {
    _Timeleft -= pf::Time::deltaTime();
    // Real frame time, so that a time scale shows in the rate; a frame without time has no rate.
    const float frame = pf::Time::unscaledDeltaTime();
    if (frame > 0) {
        // One sample per frame, weighted by the time scale: a 0.02 s frame counts as 50 at scale 1
        // but 12.5 at scale 0.25.
        _Accum += pf::Time::timeScale() / frame;
        ++_Frames;
    }
    if (_Timeleft > 0) return;
    // A window that took no sample leaves _Fps at its last value, which also avoids a division by
    // zero.
    if (_Frames > 0) _Fps = pf::NumTextFixed(_Accum / _Frames, 2);
    if (pf::GameObject* go = TextFps.get())
        if (auto* text = go->GetComponent<pf::Text>())
            text->text = _Fps + "   " + pf::NumText(pf::Application::targetFrameRate());
    Reset();
}

void SlowmoToggler::Slowmo(bool slowmo) { pf::Time::SetTimeScale(slowmo ? 0.25f : 1.0f); }
