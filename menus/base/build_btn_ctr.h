// The base tab's hold-to-build button: a tick on press and every TimeInterval while held, the building loop
// sound, and an idle timer that starts building by itself. BuildBtnCtrAny is a second touch area forwarding to it.
#pragma once

#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/pointer.h"

class BuildViewUI;

class BuildBtnCtr : public pf::Component, public pf::IPointerDownHandler, public pf::IPointerUpHandler {
public:
    // Set in the scene file.
    bool IsPlaySound = true;        // "button" on press
    pf::Handle<BuildViewUI> buildViewUI;
    float delayTime = 5;            // idle seconds before building starts by itself

    // Run-time state.
    pf::Handle<pf::AudioSource> audioSound;  // the building loop
    bool isAction = false;          // ticks are stopped
    bool isDown = false;            // a hold is running
    float FloatTime = 0;            // seconds since the last tick of a hold
    float TimeInterval = 0.1f;      // seconds between ticks (the base's addInterval)
    float CurTimeDelay = 0;         // the idle timer; never reset

    void OnPointerDown(const pf::PointerEventData& eventData) override;
    void OnPointerUp(const pf::PointerEventData& eventData) override;
    void buildDown();
    void buildUp();
    void StopSound();

protected:
    void Awake() override;
    void Update() override;
};

class BuildBtnCtrAny : public pf::Component, public pf::IPointerDownHandler, public pf::IPointerUpHandler {
public:
    pf::Handle<BuildBtnCtr> buildBtnCtr;  // set in the scene file

    void OnPointerDown(const pf::PointerEventData& eventData) override;
    void OnPointerUp(const pf::PointerEventData& eventData) override;
};
