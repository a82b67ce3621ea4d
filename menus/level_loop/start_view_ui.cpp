/*
 * Fills the level-start screen from Constant and the saved preferences, lets the experience bar
 * catch up, and answers the buttons. Start works out how far the bar has to travel and Update
 * moves it frame by frame, keeping its place in Constant's PastExp. An upgrade goes from
 * ClickPowerLvl, paid in gold or by a video, to LevelWeapon, which saves and redraws through
 * InitTextUI. While videoPending_ is set, a second upgrade, both ways into play and the way to the
 * base are blocked, so the video's outcome still finds this screen.
 */
#include "menus/level_loop/start_view_ui.h"

#include <algorithm>
#include <cmath>

#include "battle/camera/camera_animation_management.h"
#include "battle/camera/camera_control.h"
#include "battle/view_manager.h"
#include "battle/weapon/weapon_control.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/report_manager.h"
#include "core/static_utils.h"
#include "menus/widgets/common_ui_pop_out_anime.h"
#include "menus/level_loop/level_loop.h"
#include "menus/menu_events.h"
#include "menus/level_loop/scene_links.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_event.h"

using pf::GameObject;
using pf::PlayerPrefs;

PF_COMPONENT(StartViewUI) {
    r.Field("LevelTxt", &StartViewUI::LevelTxt);
    r.Field("GoldTxt", &StartViewUI::GoldTxt);
    r.Field("powerLvl", &StartViewUI::powerLvl);
    r.Field("powerMoneyTxt", &StartViewUI::powerMoneyTxt);
    r.Field("ExpLvlText", &StartViewUI::ExpLvlText);
    r.Field("proExp", &StartViewUI::proExp);
    r.Field("Imgbadge", &StartViewUI::Imgbadge);
    r.Field("ImgWeapon", &StartViewUI::ImgWeapon);
    r.Field("BtnBuild", &StartViewUI::BtnBuild);
    r.Field("NextBtn", &StartViewUI::NextBtn);
    r.Field("HandGuide", &StartViewUI::HandGuide);
    r.Field("AbTestV", &StartViewUI::AbTestV);
    r.Field("AbTestA", &StartViewUI::AbTestA);
    r.Field("AbTestB", &StartViewUI::AbTestB);
    r.Field("AbTestC", &StartViewUI::AbTestC);
    r.Field("AbTestD", &StartViewUI::AbTestD);
    r.Field("UnlockAll", &StartViewUI::UnlockAll);
    r.Field("tx_update", &StartViewUI::tx_update);
    r.Field("ImgVideo", &StartViewUI::ImgVideo);
    r.Field("imgMoney", &StartViewUI::imgMoney);
    r.Field("useExplvl", &StartViewUI::useExplvl);
    r.Field("actionTime", &StartViewUI::actionTime);
    r.Field("isJumpLevel", &StartViewUI::isJumpLevel);
}
PF_INVOKABLE(StartViewUI, StartGame);
PF_INVOKABLE(StartViewUI, StartGame1);
PF_INVOKABLE(StartViewUI, ClickPowerLvl);
PF_INVOKABLE(StartViewUI, ClickSpeedLvl);
PF_INVOKABLE(StartViewUI, ClickBuildBtn);
PF_INVOKABLE(StartViewUI, ShowSetView);
PF_INVOKABLE(StartViewUI, ShowPrivacy);
PF_INVOKABLE(StartViewUI, NextLevel);
PF_INVOKABLE(StartViewUI, ClickABTest);
PF_INVOKABLE(StartViewUI, ClickABTestA);
PF_INVOKABLE(StartViewUI, ClickABTestB);
PF_INVOKABLE(StartViewUI, ClickABTestC);
PF_INVOKABLE(StartViewUI, ClickABTestD);
PF_INVOKABLE(StartViewUI, AllUnlock);

namespace {
// This helper and those below skip an empty handle, so a layout may leave out any of these
// widgets.
void SetText(const pf::Handle<pf::Text>& t, const std::string& s) {
    if (pf::Text* p = t.get()) p->text = s;
}
void Show(const pf::Handle<GameObject>& g, bool on) {
    if (GameObject* p = g.get()) p->SetActive(on);
}
void Show(const pf::Handle<pf::Image>& i, bool on) {
    if (pf::Image* p = i.get()) p->gameObject()->SetActive(on);
}
// When the path loads no sprite, the image keeps the one it has.
void SetSprite(const pf::Handle<pf::Image>& i, const std::string& path) {
    if (pf::Image* p = i.get())
        if (auto s = pf::Sprite::Load(path)) p->sprite = s;
}

// The equipped weapon's levels and upgrade steps; false when the saved id fits no table.
struct Equipped {
    // Both pointers lead into Constant's own tables and are not owned. They hold until those
    // tables are resized, so look the weapon up again after a wait instead of keeping this struct.
    // The methods need a successful EquippedWeapon call first, as they follow the pointers without
    // a test.
    AmmoData* levels = nullptr;
    const std::vector<BulletAdditionData>* steps = nullptr;
    int power() const { return levels->PowerLevel; }
    // Levels count from 1, so with 10 steps level 10 is the top.
    bool atTop() const { return power() >= static_cast<int>(steps->size()); }
    float price() const {
        if (steps->empty()) return 0;
        // Level n pays the price in row n - 1: level 3 reads row 2. The clamp sends a saved level
        // of 0 to the first row and one past the table to the last.
        return (*steps)[static_cast<size_t>(std::clamp(power() - 1, 0, static_cast<int>(steps->size()) - 1))].PayGold;
    }
    float powerAdd() const {
        if (steps->empty()) return 0;
        return (*steps)[static_cast<size_t>(std::clamp(power() - 1, 0, static_cast<int>(steps->size()) - 1))].bulletPowerAddValue;
    }
};
// The id indexes two tables, so it must fit both. On false, out is left as it was.
bool EquippedWeapon(Equipped& out) {
    Constant& c = Constant::Instance();
    const int id = c.CurUseWeapon;
    if (id < 0 || id >= static_cast<int>(c.ammoDatas.size()) || id >= static_cast<int>(c.AllWeaponAttribute.size()))
        return false;
    out.levels = &c.ammoDatas[static_cast<size_t>(id)];
    out.steps = &c.AllWeaponAttribute[static_cast<size_t>(id)];
    return true;
}

// A pop-up goes under the canvas that holds the screen, or under the screen itself if there is
// none.
pf::Transform* PopupParent(pf::Component* screen) {
    if (pf::Canvas* canvas = screen->GetComponentInParent<pf::Canvas>()) return canvas->transform();
    return screen->transform();
}
void CreatePopup(pf::Component* screen, const std::string& path) {
    if (const pf::Template* t = pf::Resources::LoadTemplate(path)) pf::Instantiate(t, PopupParent(screen));
}

WeaponControl* FirstWeapon() {
    pf::Scene* s = pf::SceneManager::GetActiveScene();
    if (!s) return nullptr;
    for (GameObject* root : s->GetRootGameObjects())
        if (WeaponControl* w = root->GetComponentInChildren<WeaponControl>()) return w;
    return nullptr;
}

std::string BaseScene() {
    const Constant& c = Constant::Instance();
    if (c.buildConfigData.empty()) return {};
    // A saved index past the table falls back to the last base: index 7 with 5 rows reads row 4.
    const int i = std::clamp(c.buildData.buildIndex, 0, static_cast<int>(c.buildConfigData.size()) - 1);
    return c.buildConfigData[static_cast<size_t>(i)].buildScene;
}

void LogReachability(pf::NetworkReachability r) {
    // The caller has already dealt with having no network, so whatever is not carrier data counts
    // as the local network.
    if (r == pf::NetworkReachability::ReachableViaCarrierDataNetwork) pf::Log("Reachable via carrier data network.");
    else pf::Log("Reachable via Local Area Network.");
}
}  // namespace

void StartViewUI::Awake() { commonUIPopOutAnime = GetComponent<CommonUIPopOutAnime>(); }

void StartViewUI::OnEnable() {
    menus::ScreenEvent("Start", true);
    // Done on each showing, so gold or a weapon changed while the screen was hidden is picked up.
    InitTextUI();
}

void StartViewUI::OnDisable() {
    KrelmoAdManager::instance().HideCrossPromo();
    // Leaving the screen drops its pending hide: the effect goes with it.
    StopEffectHide();
    menus::ScreenEvent("Start", false);
}

// PastExp is where the bar last stood and CurExp where it has to go; experience starts again from
// 0 at a new rank. So a CurExp below PastExp means a rank was gained since, and the bar must first
// fill up the old rank.
void StartViewUI::Start() {
    Constant& c = Constant::Instance();
    KrelmoAdManager::instance().ShowCrossPromo();
    addExpValue = 0;
    addaction = false;
    SetText(LevelTxt, "Level " + pf::NumText(PlayerPrefs::GetInt("Level", 1)));
    const int ranks = static_cast<int>(c.UpGroupExpData.size());
    if (c.CurExp != c.PastExp) {
        if (c.CurExp < c.PastExp) {
            // The bar starts on the rank before the current one, but never below rank 1.
            const int shown = std::max(c.ExpLevel - 1, 1);
            InitExpUI(shown);
            isUpgrade = true;
            const float threshold =
                ranks > 0 ? c.UpGroupExpData[static_cast<size_t>(std::clamp(shown, 0, ranks - 1))].upgradeExp : 0.0f;
            // The way left in the old rank plus the way into the new one: with a threshold of 100,
            // PastExp 80 and CurExp 30 this is 100 - 80 + 30 = 50.
            addExpValue = threshold - c.PastExp + c.CurExp;
        } else {
            InitExpUI(c.ExpLevel);
            isUpgrade = false;
            addExpValue = c.CurExp - c.PastExp;
        }
        addaction = true;
    } else {
        InitExpUI(c.ExpLevel);
    }
    Show(BtnBuild, static_cast<float>(c.CurLevel) > c.OpenBuildLvl);
    ShowPowerHint();
    // This button needs both the switch and a level past OpenBuildLvl; the test buttons below
    // follow the switch alone.
    Show(NextBtn, isJumpLevel && static_cast<float>(c.CurLevel) > c.OpenBuildLvl);
    for (auto* h : {&AbTestV, &AbTestA, &AbTestB, &AbTestC, &AbTestD, &UnlockAll}) Show(*h, isJumpLevel);
}

void StartViewUI::InitExpUI(int expLvl) {
    const Constant& c = Constant::Instance();
    // Stored before the empty-table return, since Update picks its threshold row by it.
    useExplvl = expLvl;
    const int rows = static_cast<int>(c.UpGroupExpData.size());
    if (rows == 0) return;
    const int last = rows - 1;
    // Ranks count from 1: row expLvl - 1 carries the rank's own badge, while row expLvl holds the
    // experience needed to leave it.
    SetSprite(Imgbadge, "UI/xunzhang/" + c.UpGroupExpData[static_cast<size_t>(std::clamp(expLvl - 1, 0, last))].uiRespath);
    SetText(ExpLvlText, pf::NumText(expLvl));
    if (pf::Image* bar = proExp.get()) {
        const float t = c.UpGroupExpData[static_cast<size_t>(std::clamp(expLvl, 0, last))].upgradeExp;
        // With 5 rows, rank 5 has no next threshold and shows an empty bar. A threshold of 0 shows
        // a full one, which also avoids dividing by it. The fill comes from PastExp, so the bar
        // opens where it last stood.
        bar->SetFillAmount(expLvl >= rows ? 0.0f : (t > 0 ? c.PastExp / t : 1.0f));
    }
}

void StartViewUI::Update() {
    if (!addaction) return;
    Constant& c = Constant::Instance();
    const int rows = static_cast<int>(c.UpGroupExpData.size());
    pf::Image* bar = proExp.get();
    // At the last rank there is no threshold row to read, so the movement ends before the table is
    // indexed.
    if (useExplvl >= rows || useExplvl < 0) {
        addaction = false;
        if (bar) bar->SetFillAmount(0);
        return;
    }
    const float T = c.UpGroupExpData[static_cast<size_t>(useExplvl)].upgradeExp;
    // A fixed share a frame, in hundredths; at least one hundredth, or a small remainder would never arrive.
    const float frames = actionTime > 0 ? actionTime * 60 : 1;
    // With addExpValue 50 and actionTime 1.5 there are 90 frames, and 50 / 90 = 0.555 is cut to
    // 0.55 a frame. With 0.5 to go the share is cut to 0, and the lower bound moves the bar by
    // 0.01 instead. The step does not depend on the frame's length, so actionTime holds at 60
    // frames a second.
    c.PastExp += std::max(std::floor(addExpValue / frames * 100) / 100, 0.01f);
    // A gained rank takes two phases: from 80 up to the threshold of 100, then from 0 to 30 in the
    // new rank. Whatever the last step went past the threshold is dropped.
    if (isUpgrade) {
        if (c.PastExp >= T) {
            c.PastExp = T;
            if (bar) bar->SetFillAmount(1);
            // Must be 0 before InitExpUI, which draws the new rank's bar from PastExp. The return
            // then keeps the old threshold T from being used on the new rank.
            c.PastExp = 0;
            InitExpUI(useExplvl + 1);
            isUpgrade = false;
            return;
        }
    } else if (c.PastExp >= c.CurExp) {
        // Landing exactly on CurExp matters: the next Start compares the two and would take any
        // overshoot for a gained rank.
        c.PastExp = c.CurExp;
        addaction = false;
    }
    if (bar) bar->SetFillAmount(T > 0 ? c.PastExp / T : 1.0f);
}

void StartViewUI::InitTextUI() {
    Constant& c = Constant::Instance();
    SetText(GoldTxt, pf::NumText(PlayerPrefs::GetFloat("Gold", 500)));
    // In these two variants the weapon's id has to be looked up to find its row; in the others the
    // id is the row.
    if (c.ABVersion == "BaseA" || c.ABVersion == "BaseB") {
        const auto& rows = ConstantConfig::Instance().weaponDatasA;
        const int i = DataManager::GetWeaponIndex(rows, c.CurUseWeapon);
        if (i >= 0 && i < static_cast<int>(rows.size())) SetSprite(ImgWeapon, "UI/" + rows[static_cast<size_t>(i)].UIResPath);
    } else if (c.CurUseWeapon >= 0 && c.CurUseWeapon < static_cast<int>(c.weaponData.size())) {
        SetSprite(ImgWeapon, "UI/" + c.weaponData[static_cast<size_t>(c.CurUseWeapon)].UIResPath);
    }
    Equipped w;
    if (!EquippedWeapon(w)) return;
    if (w.atTop()) {
        SetText(powerLvl, "Max");
        return;
    }
    SetText(powerLvl, "Lv " + pf::NumText(w.power()));
    const float price = w.price();
    SetText(powerMoneyTxt, pf::NumText(price));
    // Gold equal to the price is enough. With 120 gold and a price of 150, the price just written
    // is replaced by FREE and the video picture takes the place of the money one.
    if (c.CurGoldNum >= price) {
        Show(ImgVideo, false);
        Show(imgMoney, true);
    } else {
        Show(ImgVideo, true);
        Show(imgMoney, false);
        SetText(powerMoneyTxt, "FREE");
    }
}

// Shows the hand after a finished game when the next upgrade is affordable and the weapon is weak
// for the level. Weak means that half the damage after the upgrade is below PowerGuideCfft times
// the level: damage 100 with an addition of 0.2 gives 60, which is below 8 * 10 = 80. The hand is
// only switched on here; ClickPowerLvl hides it.
void StartViewUI::ShowPowerHint() {
    GameObject* hand = HandGuide.get();
    const Constant& c = Constant::Instance();
    if (!hand || !c.IsOverGame) return;
    Equipped w;
    if (!EquippedWeapon(w) || w.atTop()) return;
    const float level = static_cast<float>(c.CurLevel);
    const bool weak = c.WeaponDamage * (1 + w.powerAdd()) * 0.5f < c.PowerGuideCfft * level;
    if (c.CurGoldNum >= w.price() && weak && c.PowerGuideLevel <= level) hand->SetActive(true);
}

void StartViewUI::ClickPowerLvl() {
    // A video already asked for decides this upgrade.
    if (videoPending_) return;
    Equipped w;
    if (!EquippedWeapon(w)) return;
    if (w.atTop()) {
        menus::StartScreenTip("Max Level");
        return;
    }
    if (GameObject* hand = HandGuide.get(); hand && hand->activeSelf()) hand->SetActive(false);
    Constant& c = Constant::Instance();
    const float price = w.price();
    if (c.CurGoldNum >= price) {
        c.CurGoldNum -= price;
        // Stored before the event and the redraw, because RewardEvent reads goldAfter from this
        // preference and InitTextUI takes the gold text from it.
        PlayerPrefs::SetFloat("Gold", c.CurGoldNum);
        menus::RewardEvent("upgrade", -price, 0, 0);
        LevelWeapon(*w.steps);
        return;
    }
    // Set before the call, so an outcome that arrives at once is not overwritten by it.
    videoPending_ = true;
    pf::Handle<StartViewUI> self(this);
    KrelmoAdManager::instance().ShowVideo(
        [self](bool watched) {
            StartViewUI* s = self.get();
            if (!s) return;
            s->videoPending_ = false;
            if (!watched) {
                menus::StartScreenTip("Video not completed playing");
                return;
            }
            // The weapon is looked up afresh, since the equipped one or its level may have changed
            // during the video. If it is at the top by now, nothing is raised or reported.
            Equipped now;
            if (!EquippedWeapon(now) || now.atTop()) return;
            menus::RewardEvent("upgradeVideo", 0, 0, 0);
            s->LevelWeapon(*now.steps);
        },
        [self] {
            if (StartViewUI* s = self.get()) s->videoPending_ = false;
            // Outside the test on purpose of order: the tip needs no screen, while the flag can be
            // cleared only on a living one.
            menus::StartScreenTip("Video loading failed");
        });
}

// Raises the equipped weapon by one step; the caller must have settled the payment. The three
// levels rise together and each stops at the number of steps, so with 10 steps level 10 stays 10.
void StartViewUI::LevelWeapon(const std::vector<BulletAdditionData>& S) {
    Equipped w;
    if (!EquippedWeapon(w)) return;
    const int top = static_cast<int>(S.size());
    AmmoData& a = *w.levels;
    a.PowerLevel = std::min(a.PowerLevel + 1, top);
    a.SpeedLevel = std::min(a.SpeedLevel + 1, top);
    a.AmmoLevel = std::min(a.AmmoLevel + 1, top);
    DataManager::Instance().SaveData();
    InitTextUI();
    GameObject* fx = tx_update.get();
    // An effect still showing (an upgrade less than a second ago) is neither repeated nor reported.
    if (fx && fx->activeSelf()) return;
    // The effect is made on first use, or again if it was destroyed, and then kept in tx_update
    // for later upgrades.
    if (!fx) {
        if (const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/Tx/tx_update")) {
            fx = pf::Instantiate(t);
            tx_update = fx;
        }
    }
    if (fx) {
        fx->SetActive(true);
        if (WeaponControl* weapon = FirstWeapon()) fx->transform()->SetPosition(weapon->transform()->position());
        pf::Handle<StartViewUI> self(this);
        effectHidePending_ = true;
        // The handle is kept so that StopEffectHide can cancel the hide when the screen is left
        // within the second.
        effectHideHandle = StaticUtils::DelayToDo(this, 1.0f, [self] {
            StartViewUI* s = self.get();
            if (!s) return;
            s->effectHidePending_ = false;
            Show(s->tx_update, false);
        });
    }
    // Reached without an effect as well. The level is the new one, so going from 3 to 4 reports
    // LevelUpPowerLv4.
    ReportManager::Instance().ReportEvent("LevelUpPowerLv" + pf::NumText(a.PowerLevel));
}

void StartViewUI::StopEffectHide() {
    effectHideHandle.Stop();
    // With no hide pending, tx_update is left untouched.
    if (!effectHidePending_) return;
    effectHidePending_ = false;
    Show(tx_update, false);
}

void StartViewUI::StartGame() {
    // The upgrade its video decides must land before play, never in the middle of the battle.
    if (videoPending_) return;
    const pf::NetworkReachability reach = pf::Network::internetReachability();
    if (reach == pf::NetworkReachability::NotReachable) {
        pf::Log("Not Reachable.");
        CreatePopup(this, "UI/NoNet");
        return;
    }
    LogReachability(reach);
    const Constant& c = Constant::Instance();
    // Past OpenBuildLvl the base scene's manager starts the game, up to and including it the
    // level's ViewManager does.
    if (static_cast<float>(c.CurLevel) > c.OpenBuildLvl) {
        if (BaseSceneManager* b = SceneLinks::BaseScene()) b->StartGame();
    } else if (ViewManager* v = ViewManager::instance.get()) {
        v->StartGame();
    }
    StopEffectHide();
}

// A start without the network test, which goes to the ViewManager at any level.
void StartViewUI::StartGame1() {
    if (videoPending_) return;
    if (CameraAnimationManagement::Ins.alive()) {
        pf::Log("再这");
        CameraAnimationManagement::SetIsPlay(true);
    }
    if (ViewManager* v = ViewManager::instance.get()) v->StartGame();
}

// Changes nothing: the speed level rises along with the power level in LevelWeapon.
void StartViewUI::ClickSpeedLvl() { pf::Log("Speed Level"); }

void StartViewUI::ClickBuildBtn() {
    // If the screen went away with its scene, the video's callback would find no screen and grant
    // no upgrade.
    if (videoPending_) return;
    if (Constant::Instance().CurrencyNumber > 0) pf::SceneManager::LoadScene(BaseScene());
}

void StartViewUI::ShowSetView() { CreatePopup(this, "UI/Set"); }

void StartViewUI::ShowPrivacy() { KrelmoAdManager::instance().ShowGDPRSettings(); }

// The camera is looked up after the 0.1 s delay, not before it. Its rotation is set when the move
// ends, and both handles are tested then because either object may be gone by that time.
void StartViewUI::SetInitCamera() {
    StaticUtils::DelayToDo(this, 0.1f, [] {
        CameraControl* cam = CameraControl::intance.get();
        if (!cam) return;
        pf::Transform* start = cam->GetStartCameraPos();
        if (!start) return;
        pf::Handle<CameraControl> camH(cam);
        pf::Handle<pf::Transform> startH(start);
        cam->SetLerpMoveTo(start, nullptr, [camH, startH] {
            if (camH.alive() && startH.alive()) camH->transform()->SetRotation(startH->rotation());
        });
    });
}

void StartViewUI::SetAnime() {
    if (CommonUIPopOutAnime* a = commonUIPopOutAnime.get()) {
        a->ActionType = ViewActionType::Move;
        a->StartAnime();
    }
}

void StartViewUI::NextLevel() {
    Constant& c = Constant::Instance();
    const int n = PlayerPrefs::GetInt("Level", 1);
    // With MaxLevel 30, level 30 still steps to 31 this way; from 31 on, an entry is taken from
    // the loop lists instead.
    if (n <= c.MaxLevel) {
        PlayerPrefs::SetInt("Level", n + 1);
        c.CurLevel = n + 1;
    } else {
        LevelLoopLists lists = LevelLoopLists::For(c);
        FetchLevelData entry;
        if (lists.TakeFirst(entry)) {
            PlayerPrefs::SetInt("Level", n + 1);
            c.CurLevel = n + 1;
        } else {
            // Refilled and drawn, but the level number stays as it was.
            lists.Refill();
            lists.TakeFirst(entry);
            c.CurLevel = n;
        }
    }
    SetText(LevelTxt, "Level " + pf::NumText(c.CurLevel));
    DataManager::Instance().SaveData();
}

void StartViewUI::SwitchVariant(const std::string& variant) {
    // The variant changes in memory at once, so InitTextUI and AllUnlock follow it even before the
    // restart the tip asks for.
    Constant::Instance().ABVersion = variant;
    PlayerPrefs::SetString("ABTestVersion", variant);
    const std::string tip = "Switched to " + variant + ", please restart the game";
    if (BaseSceneManager* b = SceneLinks::BaseScene()) b->ShowTip(tip);
    if (ViewManager* v = ViewManager::instance.get()) v->ShowTip(tip);
}

// Adds the items that belong to the current variant to the owned lists; an unknown variant adds
// nothing. The search in own keeps ids unique, so a second click changes nothing.
void StartViewUI::AllUnlock() {
    Constant& c = Constant::Instance();
    const ConstantConfig& cfg = ConstantConfig::Instance();
    auto own = [](std::vector<int>& list, int id) {
        if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
    };
    if (c.ABVersion == "BaseA") {
        for (const WeaponData& w : cfg.weaponDatasA) own(c.HasWeapon, w.Index);
        for (const AbilityData& a : cfg.abilityData) own(c.HasAbility, a.index);
    } else if (c.ABVersion == "BaseB") {
        for (const WeaponData& w : cfg.weaponDatasB) own(c.HasWeapon, w.Index);
        for (const ArmyData& a : cfg.armyData) own(c.HasArmy, a.index);
    } else if (c.ABVersion == "Base" || c.ABVersion == "BaseC" || c.ABVersion == "BaseD") {
        for (int i = 0; i < static_cast<int>(c.weaponData.size()); ++i) own(c.HasWeapon, i);
    }
    DataManager::Instance().SaveData();
}
