/*
 * Holds the battle HUD's state, chiefly shells, zoom step and strike cooldown, and turns button
 * presses into calls on the camera, weapon and level manager. Start wires the widgets and
 * SetGameShowUI begins a battle. A shot reaches ClickShootBtn from the shoot button or from
 * DragUIControl's release, and hides the controls through ShowOrHideBtn. While they are hidden,
 * IsShooting holds back the strike that Update is charging. Shell and kill counts reach their
 * labels through ChangeBulletNum and ChangeTaskNum. Callbacks that touch the HUD hold handles,
 * since it may be gone when they run.
 */
#include "battle/hud/game_view_ui.h"

#include <algorithm>
#include <cmath>

#include "battle/camera/camera_control.h"
#include "battle/hud/boost_offer.h"
#include "battle/hud/drag_ui_control.h"
#include "battle/camera/grey_filters.h"
#include "battle/hud/hud_util.h"
#include "battle/level_manager.h"
#include "battle/view_manager.h"
#include "battle/weapon/weapon_control.h"
#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/report_manager.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui/ui_event.h"

using pf::Color;
using pf::GameObject;
using pf::Vector3;

PF_COMPONENT(GameViewUI) {
    r.Field("AimCtr", &GameViewUI::AimCtr);
    r.Field("DirectionCtr", &GameViewUI::DirectionCtr);
    r.Field("Fire", &GameViewUI::Fire);
    r.Field("ShootBtn", &GameViewUI::ShootBtn);
    r.Field("AimBtn", &GameViewUI::AimBtn);
    r.Field("RF", &GameViewUI::RF);
    r.Field("StartTip", &GameViewUI::StartTip);
    r.Field("BulletList", &GameViewUI::BulletList);
    r.Field("HandAni", &GameViewUI::HandAni);
    r.Field("aimImage", &GameViewUI::aimImage);
    r.Field("UpBtn", &GameViewUI::UpBtn);
    r.Field("DownBtn", &GameViewUI::DownBtn);
    r.Field("Level", &GameViewUI::Level);
    r.Field("BulletNumText", &GameViewUI::BulletNumText);
    r.Field("KillNumText", &GameViewUI::KillNumText);
    r.Field("TimeText", &GameViewUI::TimeText);
    r.Field("MeterText", &GameViewUI::MeterText);
    r.Field("RulerParent", &GameViewUI::RulerParent);
    r.Field("rulerText", &GameViewUI::rulerText);
    r.Field("ABTest", &GameViewUI::ABTest);
    r.Field("BulletNumber", &GameViewUI::BulletNumber);
    r.Field("CountDownTime", &GameViewUI::CountDownTime);
    r.Field("KuangSizeSamll", &GameViewUI::KuangSizeSamll);
    r.Field("KuangSizeBig", &GameViewUI::KuangSizeBig);
    r.Field("isShowShootBtn", &GameViewUI::isShowShootBtn);
    r.Field("GoodTxt", &GameViewUI::GoodTxt);
    r.Field("NiceTxt", &GameViewUI::NiceTxt);
    r.Field("MissedTxt", &GameViewUI::MissedTxt);
    r.Field("jisha", &GameViewUI::jisha);
    r.Field("isDelayShoot", &GameViewUI::isDelayShoot);
    r.Field("AimLeft", &GameViewUI::AimLeft);
    r.Field("AimRight", &GameViewUI::AimRight);
    r.Field("AimUp", &GameViewUI::AimUp);
    r.Field("AimDown", &GameViewUI::AimDown);
    r.Field("JumpLevelBtn", &GameViewUI::JumpLevelBtn);
    r.Field("AddGoldBtn", &GameViewUI::AddGoldBtn);
    r.Field("isJumpLevel", &GameViewUI::isJumpLevel);
    r.Field("btnAbility", &GameViewUI::btnAbility);
    r.Field("abilityPro", &GameViewUI::abilityPro);
    r.Field("imgMap", &GameViewUI::imgMap);
    r.Field("coolDown", &GameViewUI::coolDown);
    r.Field("txtAbilityPro", &GameViewUI::txtAbilityPro);
    r.Field("imgMap2", &GameViewUI::imgMap2);
}

PF_INVOKABLE(GameViewUI, ClickShootBtn);
PF_INVOKABLE(GameViewUI, ClickAimBtn);
PF_INVOKABLE(GameViewUI, BtnMoveCamera_UP);
PF_INVOKABLE(GameViewUI, BtnMoveCamera_Down);
PF_INVOKABLE(GameViewUI, ClickAbility);
PF_INVOKABLE(GameViewUI, JumpLevel);
PF_INVOKABLE(GameViewUI, AddGold);

void RegisterHudScriptCommands();  // battle/hud_script.cpp

namespace {

// The HUD's script commands come with the HUD, wherever it is linked.
const bool kHudCommands = (RegisterHudScriptCommands(), true);

const Color kLowShells{1, 0.3339622f, 0.3339622f, 1};

// Gives an empty handle for a missing or childless object, so GetChild(0) is never asked of an
// object without children.
GameViewUI::Obj FirstChild(const GameViewUI::Obj& g) {
    if (!g || g->transform()->childCount() == 0) return {};
    return g->transform()->GetChild(0)->gameObject();
}

ViewManager* Views() { return ViewManager::instance.get(); }

bool InGame() { return Constant::Instance().GameState == _GameState::Game; }

}  // namespace

// Inactive objects are searched too, so a hidden HUD is found. The first match in root order wins,
// and the result is null when there is no active scene or no HUD.
GameViewUI* GameViewUI::InScene() {
    pf::Scene* s = pf::SceneManager::GetActiveScene();
    if (!s) return nullptr;
    for (pf::GameObject* root : s->GetRootGameObjects())
        if (GameViewUI* h = root->GetComponentInChildren<GameViewUI>(true)) return h;
    return nullptr;
}

std::string GameViewUI::CountDownText(int seconds) {
    // Two digits after the sign, as the count's format pads them.
    return pf::NumTextPadded(seconds / 60, 2) + ":" + pf::NumTextPadded(seconds % 60, 2);
}

// Gates every part of the special weapon: its widgets in Start and ShowOrHideBtn, and its cooldown
// in Update.
bool GameViewUI::OwnsAbility() const {
    const Constant& c = Constant::Instance();
    return c.ABVersion == "BaseA" && !c.HasAbility.empty();
}

void GameViewUI::Start() {
    KrelmoAdManager::instance().HideCrossPromo();
    // The image is made a filled one before any SetFill call below sets its cooldown fraction.
    hud::MakeFilled(coolDown);
    if (AimCtr) dragUIControl = AimCtr->GetComponent<DragUIControl>();
    hud::Show(AimBtn, false);
    const int level = pf::PlayerPrefs::GetInt("Level", 1);
    hud::SetText(Level, "Level " + pf::NumText(level));
    LevelManager* lm = LevelManager::Instance.get();
    hud::SetText(KillNumText, "0/" + pf::NumText(lm ? lm->TotalEnemyNum : 0.0f));
    ChangeBulletValue();
    hud::Show(AimCtr, true);
    hud::Show(DirectionCtr, false);
    CameraHeightScale = 1;
    CountDownTime = Constant::Instance().CountDownTime;
    hud::SetColor(FirstChild(UpBtn), {1, 1, 1, 0.5f});
    hud::SetColor(FirstChild(DownBtn), {1, 1, 1, 1});
    if (!isShowShootBtn) hud::Show(ShootBtn, false);
    // Level 1 opens with the hand tutorial and without the aim image and ruler. The first press on
    // the drag area reverses this.
    if (level == 1) ShowAllUI(true);
    if (pf::Button* b = hud::Button(RF)) {
        // ChangeSence is a toggle, so a listener left from an earlier run would undo the new one
        // on the same press.
        b->onClick.RemoveAllListeners();
        pf::Handle<GameViewUI> self(this);
        b->onClick.AddListener([self] { if (self) self->ChangeSence(); });
    }
    hud::Show(JumpLevelBtn, isJumpLevel);
    hud::Show(AddGoldBtn, isJumpLevel);
    if (isJumpLevel) hud::SetText(ABTest, "Jump Level " + Constant::Instance().ABVersion);
    // Offers made so far in this level; CheckBulletNum compares it with PopupNumber.
    poppuNum = 0;
    if (OwnsAbility()) {
        hud::Show(abilityPro, true);
        hud::SetFill(coolDown, 0);
        hud::SetText(txtAbilityPro, "0%");
        AbilityAnimator(false);
        const auto& rows = ConstantConfig::Instance().abilityData;
        const int i = DataManager::GetAbilityIndex(rows, Constant::Instance().CurUseAbility);
        // An index outside the rows, or a name not matched below, leaves the images as they are.
        if (i >= 0 && i < static_cast<int>(rows.size())) {
            const std::string& name = rows[i].name;
            const char* a = nullptr;
            const char* b = nullptr;
            if (name == "Bomber") a = "UI/ability/btn_helper_02a", b = "UI/ability/btn_bar_001f";
            else if (name == "Fighter") a = "UI/ability/btn_helper_01a", b = "UI/ability/btn_bar_001e";
            else if (name == "RocketMissile") a = "UI/ability/btn_helper_03a", b = "UI/ability/btn_bar_001g";
            if (a) {
                hud::SetSprite(imgMap, a);
                hud::SetSprite(imgMap2, b);
            }
        }
    } else {
        hud::Show(abilityPro, false);
        hud::Show(btnAbility, false);
    }
}

void GameViewUI::SetGameShowUI() {
    pf::Log("============== Start Game ================");
    Constant& c = Constant::Instance();
    c.IsOverGame = false;
    c.IsFailGame = false;
    LevelManager* lm = LevelManager::Instance.get();
    if (lm) ChangeTaskNum(lm->CurLevelEnemyNum, lm->TotalEnemyNum);
    ChangeBulletValue();
    jishaNum = 0;
    // An existing tip is reused, so starting another battle with the same HUD does not create a
    // second one.
    if (!StartTip)
        if (ViewManager* v = Views()) StartTip = v->CreateStartTip();
    if (pf::Button* b = hud::Button(StartTip)) {
        // Clears earlier listeners so that repeated starts do not pile up handlers on the reused
        // tip.
        b->onClick.RemoveAllListeners();
        Obj tip = StartTip;
        b->onClick.AddListener([tip] { hud::Show(tip, false); });
    }
    hud::Show(StartTip, true);
    if (!tipText) tipText = FirstChild(StartTip);
    const std::string tip = lm && lm->LevelTip != "None" ? lm->LevelTip : std::string();
    // The whole text is set first, so the tip can be read even when no TypeTip hook is installed.
    hud::SetText(tipText, tip);
    pf::Handle<GameViewUI> self(this);
    // The hook's completion callback starts the timer that hides the tip. Without the hook that
    // timer never starts from here, and the tip waits for a tap or another call that hides it.
    if (TypeTip && tipText) TypeTip(tipText.get(), tip, [self] {
        if (GameViewUI* h = self.get()) h->SetStartTip();
    });
    const int level = pf::PlayerPrefs::GetInt("Level", 1);
    // Level 1 is left to DragUIControl, which reports its start at the first touch.
    if (level != 1) {
        ReportManager::Instance().LevelStart(level);
        if (c.CurLevel == 1 || c.CurLevel == 2) ReportManager::Instance().ReportEvent("enterLv" + pf::NumText(c.CurLevel));
        ReportManager::Instance().ReportEvent("level_start_" + pf::NumText(level));
    }
    DataManager& dm = DataManager::Instance();
    // The boost flags are cleared before the offer and the army are created, so clearing them
    // cannot undo anything those set.
    dm.IsAddMaxBulletSpeed = false;
    dm.IsAddAddBulletDamage = false;
    dm.IsLetterBullet = false;
    if (level > 1 && c.ABVersion == "BaseC") ShowSkill();
    if (c.ABVersion == "BaseB" && !c.HasArmy.empty()) LaunchArmy();
}

// Projects the aim image into the world. Gives the zero vector when the main camera, the camera
// control or the image is missing.
Vector3 GameViewUI::AimPoint() const {
    const pf::Camera* cam = pf::Camera::main();
    CameraControl* control = CameraControl::intance.get();
    if (!cam || !control || !aimImage) return {};
    Vector3 screen = aimImage->transform()->position();  // an overlay canvas: world position is screen pixels
    // ScreenToWorldPoint takes z as the depth in front of the camera. Using the height suits a
    // view straight down: from height 40, a depth of 40 lands at height 0.
    screen.z = control->transform()->position().y;
    return cam->ScreenToWorldPoint(screen);
}

void GameViewUI::ClickShootBtn() {
    if (BulletNumber <= 0) return;
    if (!InGame()) return;  // the controls can outlive the level's end
    // The aim is read before the next two calls, because one sends the camera back and the other
    // hides the aim image, and the point depends on both.
    const Vector3 aim = AimPoint();
    ClickAimBtn();
    ShowOrHideBtn(false);
    if (WeaponControl* w = WeaponControl::Current()) w->ShootRocket(aim);
    // The floor of 0 matters because the count is a float: a fraction below 1 passes the first
    // test and would otherwise go negative.
    BulletNumber = std::max(0.0f, BulletNumber - 1);
    ChangeBulletNum(BulletNumber);
    pf::Events::Emit("hud", {{"shells", BulletNumber}, {"fire", true}, {"x", aim.x}, {"y", aim.y}, {"z", aim.z}});
}

void GameViewUI::ClickAimBtn() {
    if (CameraControl* cam = CameraControl::intance.get()) cam->GoBackPosition();
}

// Hides the controls for a shot or strike and brings them back afterwards. The shoot button and
// special weapon bar are touched only when this battle uses them, so showing the rest does not
// reveal them.
void GameViewUI::ShowOrHideBtn(bool isShow) {
    // Update does not declare the special weapon ready while this is set.
    IsShooting = !isShow;
    hud::Show(Fire, isShow);
    hud::Show(aimImage, isShow);
    hud::Show(AimCtr, isShow);
    hud::Show(RulerParent, isShow);
    hud::Show(BulletList, isShow);
    hud::Show(RF, isShow);
    if (isShowShootBtn) hud::Show(ShootBtn, isShow);
    if (OwnsAbility()) hud::Show(abilityPro, isShow);
    if (LevelManager* lm = LevelManager::Instance.get()) lm->SetHpUIShow(isShow);
}

// Despite the name, true shows the tutorial hand and hides the rest; false does the opposite.
void GameViewUI::ShowAllUI(bool isShow) {
    hud::Show(HandAni, isShow);
    if (isShowShootBtn) hud::Show(ShootBtn, !isShow);
    hud::Show(RF, !isShow);
    hud::Show(aimImage, !isShow);
    hud::Show(RulerParent, !isShow);
}

// Decides what follows an empty magazine. The state is tested after a one-second wait, so a battle
// that ended or shells that arrived meanwhile cancel it.
void GameViewUI::CheckBulletNum() {
    pf::Handle<GameViewUI> self(this);
    StartDelay(1.0f, [self] {
        GameViewUI* h = self.get();
        if (!h || !InGame() || h->BulletNumber > 0) return;
        h->poppuNum += 1;
        // With PopupNumber 1, the first time the shells run out opens the offer after another 1.3
        // seconds, and the second time loses the level at once.
        if (h->poppuNum <= Constant::Instance().PopupNumber) {
            h->StartDelay(1.3f, [] {
                pf::Events::Emit("offer", {{"state", "open"}});
                if (ViewManager* v = Views()) v->ShowAmmoView();
            });
        } else {
            pf::Events::Emit("offer", {{"state", "exhausted"}});
            if (ViewManager* v = Views()) v->ShowOverView(false, 0);
        }
    });
}

// Called by AmmoViewUI when the offer pays. The reward is added to the current count, and
// ChangeBulletNum then corrects the label and its colour.
void GameViewUI::AddBullet() {
    BulletNumber += Constant::Instance().AmmoRewardNum;
    ChangeBulletNum(BulletNumber);
    if (ViewManager* v = Views()) v->ShowTip("Successfully received");
    pf::Events::Emit("offer", {{"state", "granted"}});
    pf::Events::Emit("hud", {{"shells", BulletNumber}});
}

void GameViewUI::ChangeBulletValue() {
    // Without a level manager the current count is kept and only shown again.
    if (LevelManager* lm = LevelManager::Instance.get()) BulletNumber = lm->LevelBulletNum;
    ChangeBulletNum(BulletNumber);
    hud::SetText(TimeText, "");
}

void GameViewUI::ChangeBulletNum(float value) {
    hud::SetText(BulletNumText, "X" + pf::NumText(value));
    // Three shells already count as low. The colour is set on every change, so a refill above 3
    // turns the text white again.
    hud::SetColor(BulletNumText, value <= 3 ? kLowShells : Color::white());
}

void GameViewUI::ChangeTaskNum(float curNum, float tatolNum) {
    // curNum is the number of targets left, so 7 of 10 shows as "3/10".
    hud::SetText(KillNumText, pf::NumText(tatolNum - curNum) + "/" + pf::NumText(tatolNum));
    pf::Events::Emit("hud", {{"kills", tatolNum - curNum}, {"targets", tatolNum}});
}

void GameViewUI::HideLater(const Obj& label) {
    // The handle is copied because the timer runs after this call has returned.
    Obj l = label;
    StartDelay(1.5f, [l] { hud::Show(l, false); });
}

void GameViewUI::ShowInRange() {
    // While the label is up, further calls do nothing. A second timer would overlap the first,
    // which would then hide the new showing too early.
    if (hud::Shown(jisha)) return;
    hud::Show(jisha, true);
    HideLater(jisha);
    if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes("Perfect");
    jishaNum += 1;
    ReportManager::Instance().ReportEvent("common_kill");
    ReportManager::Instance().ReportEvent("perfect_kill");
}

void GameViewUI::ShowOutRange() {
    if (hud::Shown(GoodTxt) || hud::Shown(NiceTxt)) return;
    // The top of the range is exclusive, so the draw is 1 or 2 and picks either label with equal
    // chance.
    const Obj& label = pf::Random::Range(1, 3) == 1 ? GoodTxt : NiceTxt;
    hud::Show(label, true);
    HideLater(label);
    ReportManager::Instance().ReportEvent("common_kill");
}

void GameViewUI::ShowMissRange() {
    // A miss gives way to praise already on screen, so the two are not shown together.
    if (hud::Shown(MissedTxt) || hud::Shown(GoodTxt) || hud::Shown(NiceTxt)) return;
    hud::Show(MissedTxt, true);
    HideLater(MissedTxt);
}

void GameViewUI::ClickAbility() {
    if (!AbilityCooldownComplete) return;
    LevelManager* lm = LevelManager::Instance.get();
    std::vector<BaseUnit*> targets;
    // ListTask can hold handles whose unit is gone; only living objects become targets.
    if (lm)
        for (const auto& h : lm->ListTask)
            if (BaseUnit* u = h.get()) targets.push_back(u);
    if (!targets.empty()) {
        // The draw's top is exclusive and one short, as the level design expects.
        const int n = static_cast<int>(targets.size());
        // With 4 targets the draw is 0 to 2. With one target both bounds are 0, and the clamp
        // below keeps the index inside the list in any case.
        const int i = pf::Random::Range(0, std::max(n - 1, 0));
        ShowOrHideBtn(false);
        hud::Show(StartTip, false);
        hud::Show(btnAbility, false);
        // lm cannot be null here, since targets is filled only through it.
        lm->CreateAbilityObj(targets[std::clamp(i, 0, n - 1)]->gameObject());
        AbilityAnimator(false);
        // Records that the special weapon has been used, which stops Update from showing the
        // "yindao" object again.
        pf::PlayerPrefs::SetInt("AbilityNum", 1);
        if (btnAbility)
            if (pf::Transform* y = btnAbility->transform()->Find("yindao")) y->gameObject()->SetActive(false);
        hud::SetFill(coolDown, 0);
        hud::SetText(txtAbilityPro, "0%");
    }
    // With no target left, nothing is launched and the press only stops the button's animation.
    PlayAbilityAni();
}

void GameViewUI::PlayAbilityAni() { AbilityAnimator(false); }

void GameViewUI::AbilityAnimator(bool on) {
    pf::Animator* a = btnAbility ? btnAbility->GetComponent<pf::Animator>() : nullptr;
    if (!a) return;
    if (!on) {
        // Update asks for this on each frame of the cooldown, so an animator that is already off
        // is left alone.
        if (a->enabled()) a->SetEnabled(false);
        return;
    }
    a->SetEnabled(true);
    a->Play("AbilityBtnAni");
}

void GameViewUI::ShowSkill() {
    if (Constant::Instance().CurLevel < Constant::ShowSkillLevel) return;
    const pf::Template* t = pf::Resources::LoadTemplate("UI/StartRV");
    if (!t) return;
    GameObject* offer = pf::Instantiate(t, transform()->parent());
    BoostOffer* o = offer ? offer->GetComponent<BoostOffer>() : nullptr;
    if (!o) return;
    // The tip is hidden only once the offer is known to exist. Each earlier return leaves it
    // visible, since no CloseBack would bring it back.
    hud::Show(StartTip, false);
    Obj tip = StartTip;
    o->CloseBack = [tip] { hud::Show(tip, true); };
}

void GameViewUI::LaunchArmy() {
    if (LevelManager* lm = LevelManager::Instance.get()) lm->CreateArmyObj();
}

// Shared by both zoom buttons. It updates the label and button tints at once, then starts the
// camera move to the given height with x and z unchanged.
void GameViewUI::HeightMove(float scale, float height, float upAlpha, float downAlpha, float frame,
                            float dragSpeed) {
    CameraHeightScale = scale;
    hud::SetText(rulerText, "x" + pf::NumText(CameraHeightScale));
    hud::SetColor(FirstChild(UpBtn), {1, 1, 1, upAlpha});
    hud::SetColor(FirstChild(DownBtn), {1, 1, 1, downAlpha});
    // Locks both zoom buttons until the move completes, so two moves cannot overlap.
    IsCompleteMove = false;
    CameraControl* cam = CameraControl::intance.get();
    LevelManager* lm = LevelManager::Instance.get();
    if (!cam) {
        // No move will start and so no callback will unlock the buttons; they are released here.
        IsCompleteMove = true;
        return;
    }
    Vector3 p = cam->transform()->position();
    p.y = height;
    pf::Handle<GameViewUI> self(this);
    pf::Handle<CameraControl> camH(cam);
    cam->SetLerpMoveTo(
        p, nullptr,
        [self, camH, dragSpeed] {
            if (CameraControl* c = camH.get()) {
                c->DragSpeed = dragSpeed;
                // The place the camera actually reached is stored, not the target.
                c->OverlookPos = c->transform()->position();
            }
            if (GameViewUI* h = self.get()) h->IsCompleteMove = true;
        },
        [lm = pf::Handle<LevelManager>(lm), frame] {
            if (LevelManager* l = lm.get()) l->SetKuangSize({frame, frame});
        });
}

void GameViewUI::BtnMoveCamera_UP() {
    if (!IsCompleteMove) return;
    const Constant& c = Constant::Instance();
    // One step out, no further than scale 1, at the full starting height. The up button is dimmed
    // because it has nothing more to do.
    HeightMove(std::max(CameraHeightScale - 1, 1.0f), c.AimStartPosition.y, 0.5f, 1, KuangSizeSamll, c.DragSpeed);
}

void GameViewUI::BtnMoveCamera_Down() {
    if (!IsCompleteMove) return;
    const Constant& c = Constant::Instance();
    // One step in, no further than scale 2, at half the starting height: from 60 the camera goes
    // down to 30 and the label reads "x2".
    HeightMove(std::min(CameraHeightScale + 1, 2.0f), c.AimStartPosition.y * 0.5f, 1, 0.5f, KuangSizeBig,
               c.DragSpeedGather);
}

void GameViewUI::ChangeSence() {
    hud::SetSprite(RF, isOpenIF ? "UI/game/game_62_qvx" : "UI/game/game_63_qvx");
    isOpenIF = !isOpenIF;
    pf::Camera* cam = pf::Camera::main();
    if (!cam) return;
    CameraFilterGray* f = cam->GetComponent<CameraFilterGray>();
    // The filter is added on first use and initialised once; later presses only flip its type.
    if (!f) {
        f = cam->gameObject()->AddComponent<CameraFilterGray>();
        f->InitData();
    }
    f->filterType = f->filterType == CameraFilterGray::FilterType::COLOR ? CameraFilterGray::FilterType::GRAY
                                                                          : CameraFilterGray::FilterType::COLOR;
}

// Creates a marker under the HUD at the target's present screen position. Gives null when the
// template or target is missing. A negative sibling puts it behind the other children, a positive
// one in front, and 0 leaves the order as created.
GameObject* GameViewUI::CreateMarker(const char* path, pf::Transform* target, int sibling) {
    const pf::Template* t = pf::Resources::LoadTemplate(path);
    if (!t || !target) return nullptr;
    GameObject* m = pf::Instantiate(t, transform());
    const pf::Camera* cam = pf::Camera::main();
    Vector3 screen = cam ? cam->WorldToScreenPoint(target->position()) : Vector3::zero();
    // WorldToScreenPoint returns depth in z, which has no place in a canvas position.
    screen.z = 0;
    m->transform()->SetPosition(screen);
    if (sibling < 0) m->transform()->SetAsFirstSibling();
    else if (sibling > 0) m->transform()->SetAsLastSibling();
    return m;
}

GameObject* GameViewUI::CreateHpUI(pf::Transform* t) { return CreateMarker("UI/HpUI", t, -1); }
GameObject* GameViewUI::CreateArrowUI(pf::Transform* t) {
    GameObject* m = CreateMarker("UI/Arrow", t, 1);
    // Arrows point from the canvas centre, so their root sits there.
    if (m) m->transform()->SetPosition({pf::Screen::width() * 0.5f, pf::Screen::height() * 0.5f, 0});
    return m;
}
GameObject* GameViewUI::CreateBoomObjUI(pf::Transform* t) { return CreateMarker("UI/BoomObj", t, -1); }
GameObject* GameViewUI::CreateTimeUI(pf::Transform* t) { return CreateMarker("UI/Time", t, -1); }
GameObject* GameViewUI::CreateHostageUI(pf::Transform* t) { return CreateMarker("UI/Hostage", t, -1); }
GameObject* GameViewUI::CreateHostageTipUI(pf::Transform* t) { return CreateMarker("UI/HostageTip", t, 0); }

// Runs when the tip has finished typing and leaves 1.5 seconds to read it.
void GameViewUI::SetStartTip() {
    Obj tip = StartTip;
    StartDelay(1.5f, [tip] { hud::Show(tip, false); });
}

void GameViewUI::JumpLevel() {
    LevelManager* lm = LevelManager::Instance.get();
    if (!lm) return;
    // The enemies are collected first because a kill may change ListEnemyControl during the loop.
    // Handles are checked again below, since one death can remove another unit.
    std::vector<pf::Handle<BaseUnit>> enemies;
    for (const auto& h : lm->ListEnemyControl)
        if (BaseUnit* u = h.get(); u && u->campType == CampType::Enemy) enemies.push_back(h);
    for (const auto& h : enemies)
        if (BaseUnit* u = h.get()) u->MakeDamage(u->Hp, Vector3::zero(), Vector3::zero(), false);
}

void GameViewUI::AddGold() {
    // A player with no saved gold is counted as having 500, so the first press stores 10500.
    pf::PlayerPrefs::SetFloat("Gold", pf::PlayerPrefs::GetFloat("Gold", 500) + 10000);
}

void GameViewUI::Update() {
    CameraControl* cam = CameraControl::intance.get();
    // Without a camera or weapon the whole update stops, so the clock and the cooldown pause along
    // with the distance text.
    if (!cam || !cam->Weapon) return;
    const Vector3 aim = AimPoint();
    const float dist = Vector3::Distance(cam->Weapon->transform()->position(), aim);
    hud::SetText(MeterText, pf::NumText(std::floor(dist)) + "m");
    if (pf::Time::time() >= nextTime) {
        CountDownTime -= 1;
        hud::SetText(TimeText, CountDownText(CountDownTime));
        if (CountDownTime <= 10) hud::SetColor(TimeText, Color::red());
        // The next tick is set from now, not from when this one was due, so a long frame takes one
        // second off the clock and not several.
        nextTime = pf::Time::time() + 1;
    }
    if (OwnsAbility() && !AbilityCooldownComplete) {
        const float cd = Constant::Instance().abilityCooldown;
        AbilityCurTime += pf::Time::deltaTime();
        // A cooldown of 0 or less counts as full, which avoids the division. Otherwise 10 seconds
        // of 40 gives 0.25, shown as "25%".
        const float frac = cd > 0 ? AbilityCurTime / cd : 1.0f;
        hud::SetText(txtAbilityPro, pf::NumText(std::min(100.0f, std::floor(frac * 100))) + "%");
        hud::SetFill(coolDown, frac);
        if (AbilityCurTime <= cd) AbilityAnimator(false);
        // Charging goes on during a shot, but readiness waits until the controls are back. The
        // fraction can pass 1 meanwhile, hence the cap at 100 above.
        if (AbilityCurTime > cd && !IsShooting) {
            AbilityCooldownComplete = true;
            AbilityCurTime = 0;
            hud::SetFill(coolDown, 1);
            hud::SetText(txtAbilityPro, "100%");
            // The aim image makes way for the strike button. The tip shown below has no completion
            // callback, so it is not timed out from here; ClickAbility hides it when the strike is
            // launched.
            hud::Show(aimImage, false);
            hud::Show(btnAbility, true);
            hud::Show(StartTip, true);
            if (!tipText) tipText = FirstChild(StartTip);
            hud::SetText(tipText, "Special weapon is ready to fire!");
            // The sound plays only when the hook reports that it took the text.
            if (TypeTip && tipText && TypeTip(tipText.get(), "Special weapon is ready to fire!", nullptr))
                if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes("ReadyToFire");
            AbilityAnimator(true);
            pf::Events::Emit("strike", {{"state", "ready"}});
            // The "yindao" object appears only until the special weapon has been used once, as
            // saved by ClickAbility.
            if (pf::PlayerPrefs::GetInt("AbilityNum", 0) == 0 && btnAbility)
                if (pf::Transform* y = btnAbility->transform()->Find("yindao")) y->gameObject()->SetActive(true);
        }
    }
}
