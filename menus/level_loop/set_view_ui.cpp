/*
 * Runs the three switches and the buttons of the settings pop-up. The preference store is the
 * source of truth: Start loads it into the fields and draws the knobs, and each click reads it
 * again, flips it, writes it back, passes the change on to the running game and redraws its knob.
 */
#include "menus/level_loop/set_view_ui.h"

#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/krelmo_ad_manager.h"
#include "menus/menu_events.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_event.h"

using pf::PlayerPrefs;

PF_COMPONENT(SetViewUI) {
    r.Field("btnBack", &SetViewUI::btnBack);
    r.Field("btnPrivacy", &SetViewUI::btnPrivacy);
    r.Field("imgSound", &SetViewUI::imgSound);
    r.Field("imgMusic", &SetViewUI::imgMusic);
    r.Field("imgHaptics", &SetViewUI::imgHaptics);
    r.Field("ABTest", &SetViewUI::ABTest);
}
PF_INVOKABLE(SetViewUI, ClickSound);
PF_INVOKABLE(SetViewUI, ClickMusic);
PF_INVOKABLE(SetViewUI, ClickHaptics);
PF_INVOKABLE(SetViewUI, ClickPrivacy);
PF_INVOKABLE(SetViewUI, ClickBack);

// The whole name must match: "BaseA" gives "V1.0.1 #A", while an unlisted name is appended as it
// is.
std::string SetViewUI::VersionLabel(const std::string& v) {
    static const std::pair<const char*, const char*> kLetters[] = {
        {"Base", "V"}, {"BaseA", "A"}, {"BaseB", "B"}, {"BaseC", "C"}, {"BaseD", "D"}};
    std::string label = "V1.0.1 #";
    for (const auto& [variant, letter] : kLetters)
        if (v == variant) return label.append(letter);
    return label.append(v);
}

void SetViewUI::OnEnable() {
    menus::ScreenEvent("Set", true);
    if (pf::Text* t = ABTest.get()) t->text = VersionLabel(Constant::Instance().ABVersion);
}

void SetViewUI::OnDisable() { menus::ScreenEvent("Set", false); }

void SetViewUI::Start() {
    // A switch that was never stored counts as on.
    IsSound = PlayerPrefs::GetInt("Sound", 1);
    IsMusic = PlayerPrefs::GetInt("Music", 1);
    IsHaptics = PlayerPrefs::GetInt("Haptics", 1);
    setSound();
    setMusic();
    setHaptics();
    if (pf::GameObject* b = btnPrivacy.get()) b->transform()->SetLocalPosition({0, -140, 0});
    if (pf::GameObject* b = btnBack.get()) b->transform()->SetLocalPosition({0, -300, 0});
}

// Only 1 counts as on: the knob sits at the right in full colour. Any other value puts it at the
// left, greyed.
void SetViewUI::ShowSwitch(const pf::Handle<pf::GameObject>& knob, int value) {
    pf::GameObject* k = knob.get();
    if (!k) return;
    const bool on = value == 1;
    k->transform()->SetLocalPosition({on ? 32.0f : -32.0f, 0, 0});
    if (pf::Image* img = k->GetComponent<pf::Image>())
        img->color = on ? pf::Color{1, 1, 1, 1} : pf::Color{0.5f, 0.5f, 0.5f, 1};
}

void SetViewUI::ClickSound() {
    IsSound = PlayerPrefs::GetInt("Sound", 1);
    // Only 0 and 1 are flipped; any other stored value stays as it is and is drawn as off.
    if (IsSound == 0 || IsSound == 1) {
        IsSound = 1 - IsSound;
        PlayerPrefs::SetInt("Sound", IsSound);
        // Constant holds a copy of the setting, so both must change together.
        Constant::Instance().IsOpenSound = IsSound == 1;
    }
    setSound();
}

void SetViewUI::ClickHaptics() {
    IsHaptics = PlayerPrefs::GetInt("Haptics", 1);
    if (IsHaptics == 0 || IsHaptics == 1) {
        IsHaptics = 1 - IsHaptics;
        PlayerPrefs::SetInt("Haptics", IsHaptics);
        Constant::Instance().isOpenVibrate = IsHaptics == 1;
    }
    setHaptics();
}

// Unlike the other two switches, this one acts at once by stopping or starting the music. The
// preference is written even when there is no AudioManager.
void SetViewUI::ClickMusic() {
    IsMusic = PlayerPrefs::GetInt("Music", 1);
    AudioManager* audio = AudioManager::instance();
    if (IsMusic == 1) {
        IsMusic = 0;
        PlayerPrefs::SetInt("Music", 0);
        if (audio) audio->StopBgm();
    } else if (IsMusic == 0) {
        IsMusic = 1;
        PlayerPrefs::SetInt("Music", 1);
        if (audio) audio->PlayBgm();
    }
    setMusic();
}

void SetViewUI::ClickPrivacy() { KrelmoAdManager::instance().ShowGDPRSettings(); }

void SetViewUI::ClickBack() {
    gameObject()->SetActive(false);
    // Destroyed although hidden: the delayed destroy runs on inactive objects.
    pf::Destroy(gameObject(), 0.1f);
}
