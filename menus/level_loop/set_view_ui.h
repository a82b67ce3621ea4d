// The settings pop-up ("UI/Set"): sound, music and vibration switches kept in the preference store, the
// version and variant label, a privacy button and a back button that closes it.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/text.h"

class SetViewUI : public pf::Component {
public:
    pf::Handle<pf::GameObject> btnBack;
    pf::Handle<pf::GameObject> btnPrivacy;
    pf::Handle<pf::GameObject> imgSound;    // knobs: an object with an image
    pf::Handle<pf::GameObject> imgMusic;
    pf::Handle<pf::GameObject> imgHaptics;
    pf::Handle<pf::Text> ABTest;
    int IsSound = 1;
    int IsMusic = 1;
    int IsHaptics = 1;

    void ClickSound();
    void ClickMusic();
    void ClickHaptics();
    void ClickPrivacy();
    void ClickBack();

    // "V1.0.1 #" and the variant's letter.
    static std::string VersionLabel(const std::string& abVersion);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void setSound() { ShowSwitch(imgSound, IsSound); }
    void setMusic() { ShowSwitch(imgMusic, IsMusic); }
    void setHaptics() { ShowSwitch(imgHaptics, IsHaptics); }
    static void ShowSwitch(const pf::Handle<pf::GameObject>& knob, int value);
};
