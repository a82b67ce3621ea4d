/*
 * Turns presses of the build button into progress on the current house. Start ties the tab to the
 * root of the current base and sets its houses and bars from the saved record in Constant. Each
 * tick then goes through ChangeCurrency, which moves currency into the house's remaining need and
 * calls CompleteBuild when nothing is left to pay. RunOut saves and schedules the way back, by the
 * unlock panel, the chest or straight to EnterLvlScene. Effects and hand-off tasks hang on
 * BuildManager, and delayed callbacks hold handles because their objects may be gone when they
 * run.
 */
#include "menus/base/build_view_ui.h"

#include <algorithm>
#include <cmath>

#include "battle/camera/camera_control.h"
#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/data_manager.h"
#include "core/position_convert.h"
#include "core/report_manager.h"
#include "core/static_utils.h"
#include "menus/base/build_btn_ctr.h"
#include "menus/base/build_manager.h"
#include "menus/base/chest_view_ui.h"
#include "menus/base/label_ui_ctr.h"
#include "menus/base/reward_unlock_ctr.h"
#include "menus/base/unlock_view_ui.h"
#include "menus/menu_events.h"
#include "menus/widgets/common_ui_pop_out_anime.h"
#include "menus/widgets/move_gold.h"
#include "menus/widgets/typewriter_effect.h"
#include "platform/animator.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/render/material_field.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources.h"
#include "platform/tween.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

using pf::GameObject;
using pf::Handle;
using pf::Transform;

PF_COMPONENT(BuildViewUI) {
    r.Field("CurrencyTxt", &BuildViewUI::CurrencyTxt);
    r.Field("BaseName", &BuildViewUI::BaseName);
    r.Field("BuildGuideTxt", &BuildViewUI::BuildGuideTxt);
    r.Field("ImgCannon", &BuildViewUI::ImgCannon);
    r.Field("ProList", &BuildViewUI::ProList);
    r.Field("BasePro", &BuildViewUI::BasePro);
    r.Field("imglight", &BuildViewUI::imglight);
    r.Field("btnBuild", &BuildViewUI::btnBuild);
    r.Field("imgTip", &BuildViewUI::imgTip);
    r.Field("HandGuide", &BuildViewUI::HandGuide);
    r.Field("GuideTip", &BuildViewUI::GuideTip);
    r.Field("ImgBuild", &BuildViewUI::ImgBuild);
    r.Field("m1", &BuildViewUI::m1);
    r.Field("m2", &BuildViewUI::m2);
    r.Field("proReduceValue", &BuildViewUI::proReduceValue);
    r.Field("MaxNum", &BuildViewUI::MaxNum);
}

namespace {

// A house past the end of its base's price list needs this much.
constexpr float kDefaultPrice = 200;

void Show(const Handle<GameObject>& g, bool on) {
    if (GameObject* p = g.get()) p->SetActive(on);
}
void SetText(const Handle<pf::Text>& t, const std::string& s) {
    if (pf::Text* p = t.get()) p->text = s;
}
// Covers negative indices as well as those past the list: with prices {50, 80}, house 1 costs 80,
// while house 2 or house -1 costs the default.
float PriceOf(const BuildConfigData& row, int house) {
    return house >= 0 && house < static_cast<int>(row.buildPrice.size()) ? row.buildPrice[static_cast<size_t>(house)]
                                                                         : kDefaultPrice;
}
// Accepts a null parent and a bad index, so calls can be nested and a missing level anywhere in
// the chain comes out as null.
Transform* Child(Transform* t, int i) { return t && i >= 0 && i < t->childCount() ? t->GetChild(i) : nullptr; }
bool Listed(const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); }

}  // namespace

void BuildViewUI::Awake() {
    if (Transform* b = transform()->Find("btnBuild")) buildBtnCtr = b->gameObject()->GetComponent<BuildBtnCtr>();
    commonUIPopOutAnime = GetComponent<CommonUIPopOutAnime>();
}

// Although const, this repairs the shared record: the index is a reference into Constant, so with
// eight bases a saved 9 becomes 7 for every later reader. The result is null when the table is
// empty.
const BuildConfigData* BuildViewUI::Row() const {
    Constant& c = Constant::Instance();
    if (c.buildConfigData.empty()) return nullptr;
    const int last = static_cast<int>(c.buildConfigData.size()) - 1;
    int& i = c.buildData.buildIndex;
    if (i < 0 || i > last) {
        pf::LogWarning("BuildViewUI: buildIndex " + pf::NumText(i) + " is outside the bases; clamped");
        i = std::clamp(i, 0, last);
    }
    return &c.buildConfigData[static_cast<size_t>(i)];
}

// Matches by object name against the row. With showIt, roots passed before the match are hidden
// and the match is shown; the loop stops there, so roots after it keep their state. Without showIt
// it is a pure lookup.
Transform* BuildViewUI::FindRoot(bool showIt) {
    const BuildConfigData* row = Row();
    BuildManager* m = BuildManager::Intance.get();
    if (!row || !m) return nullptr;
    for (const Handle<Transform>& h : m->buildList) {
        Transform* t = h.get();
        if (!t) continue;
        if (t->gameObject()->name == row->buildName) {
            if (showIt) t->gameObject()->SetActive(true);
            return t;
        }
        if (showIt) t->gameObject()->SetActive(false);
    }
    return nullptr;
}

// Children 0-3 of the marker group (the first child of the unfinished form's first child) take the material;
// child 4 is the marker of the current house.
void BuildViewUI::MarkHouse(Transform* house, bool current) {
    Transform* group = Child(Child(Child(house, 0), 0), 0);
    if (!group || group->childCount() == 0) return;
    const std::shared_ptr<pf::Material>& m = current ? m1 : m2;
    // The second bound lets a group with fewer than four children through.
    for (int i = 0; i < 4 && i < group->childCount(); ++i)
        if (pf::MeshRenderer* r = group->GetChild(i)->gameObject()->GetComponent<pf::MeshRenderer>()) r->SetSharedMaterial(m);
    if (Transform* marker = Child(group, 4)) marker->gameObject()->SetActive(current);
}

// Repoints the handles that the camera, price tag and coins use, all to one house. It leaves the
// saved houseIndex alone, so callers must keep the record in step with curBuildIndex.
void BuildViewUI::FocusHouse(int index) {
    Transform* house = Child(_buildName.get(), index);
    HouseTransform = house;
    BuildPricePos = house ? house->Find("BuildPrice") : nullptr;
    Transform* pose = house ? house->Find("CameraPos") : nullptr;
    CameraControl* cam = CameraControl::intance.get();
    // A house without its own pose uses the camera's initial one; with no camera either, the
    // handle stays empty.
    CameraPos = pose ? pose : (cam ? cam->InitCameraPos.get() : nullptr);
    curBuildIndex = index;
}

// Bars are found by child position, so ProList must hold nothing in front of the bars that Start
// adds, or house and bar numbers drift apart.
void BuildViewUI::SetBar(int index, float fill) {
    Transform* bar = Child(ProList.get(), index);
    if (Transform* f = Child(bar, 1))
        if (pf::Image* img = f->gameObject()->GetComponent<pf::Image>()) img->SetFillAmount(fill);
}

// Leaving early for lack of a row keeps setUp_ false, and ChangeCurrency then ignores presses.
void BuildViewUI::Start() {
    Constant& c = Constant::Instance();
    const BuildConfigData* row = Row();
    if (!row) return;
    BuildData& bd = c.buildData;
    IsShowUnlockView = false;
    IsBuildComplete = false;
    SetText(CurrencyTxt, pf::NumText(c.CurrencyNumber));
    // Both begin at the same amount: the total stays as the divisor of the bar while the other
    // counts down in Update.
    totalCurrenecyNum = lastCurrencyNum = c.CurrencyNumber;
    if (pf::Image* bar = imglight.get()) bar->SetFillAmount(c.CurrencyNumber > 0 ? 1.0f : 0.0f);
    SetText(BaseName, "Base " + pf::NumText(bd.buildIndex + 1));
    // The reward picture is touched just while chests are closed. For type 0 the reward value is
    // an index into weaponData, hence the range check; type 1 has no picture here and hides the
    // image.
    if (!c.IsOpenChest) {
        const int reward = static_cast<int>(row->buildReward);
        if (row->rewardType == 0 && reward >= 0 && reward < static_cast<int>(c.weaponData.size())) {
            if (pf::Image* img = ImgCannon.get())
                if (auto s = pf::Sprite::Load("UI/" + c.weaponData[static_cast<size_t>(reward)].UIResPath)) img->sprite = s;
        } else if (row->rewardType == 1) {
            if (pf::Image* img = ImgCannon.get()) img->gameObject()->SetActive(false);
        }
    }
    reduceValue = row->reduceValue;
    if (BuildBtnCtr* b = buildBtnCtr.get()) b->TimeInterval = row->addInterval;

    Transform* root = FindRoot(true);
    _buildName = root;
    // Without the base root the house count keeps its default, so the strip never gets a negative width.
    if (root) BuildNum = static_cast<float>(root->childCount());
    const int houses = root ? root->childCount() : 0;
    // A saved index can lie outside this root's children: 5 in a base of four houses becomes 3.
    // Without the clamp no house would match in the loop below and none would get the focus.
    if (houses > 0 && (bd.houseIndex < 0 || bd.houseIndex >= houses)) {
        pf::LogWarning("BuildViewUI: houseIndex " + pf::NumText(bd.houseIndex) + " is outside the base; clamped");
        bd.houseIndex = std::clamp(bd.houseIndex, 0, houses - 1);
    }
    // The strip fits n bars of 47 and n - 1 gaps of 4: four houses give 188 + 12 = 200.
    if (pf::RectTransform* rt = ProList ? pf::RectTransform::Find(ProList->gameObject()) : nullptr)
        rt->SetSizeDelta({BuildNum * 47 + (BuildNum - 1) * 4, 30});
    for (int i = 0; i < houses; ++i) {
        Transform* house = root->GetChild(i);
        // The bar has to exist before the SetBar calls further down in the same pass, which look
        // it up by index.
        if (BasePro && ProList) {
            GameObject* bar = pf::Instantiate(BasePro->gameObject(), ProList.get());
            bar->SetActive(true);
        }
        if (i == bd.houseIndex) {
            FocusHouse(i);
            // Zero progress means the house is untouched, so its need is taken from the price
            // list. With progress saved, the stored need is the part still to pay and must not be
            // reset.
            if (bd.buildProgress == 0) bd.buildNeedCurrency = PriceOf(*row, i);
            MarkHouse(house, true);
            SetBar(i, bd.buildProgress);
        } else {
            MarkHouse(house, false);
            // Houses other than the current one show child 0 while unfinished and child 1 once
            // their index is listed as complete.
            const bool done = Listed(bd.buildComplete, i);
            if (Transform* t = Child(house, 0)) t->gameObject()->SetActive(!done);
            if (Transform* t = Child(house, 1)) t->gameObject()->SetActive(done);
            SetBar(i, done ? 1.0f : 0.0f);
        }
    }
    // The flag drops as soon as the hand is shown, so the guide does not come back on a later
    // set-up. The bubble and its typed text also need currency to spend.
    if (HandGuide && c.FirstBuild) {
        c.FirstBuild = false;
        Show(HandGuide, true);
        if (c.CurrencyNumber > 0) {
            Show(GuideTip, true);
            if (pf::Text* t = BuildGuideTxt.get())
                if (TypewriterEffect* w = t->gameObject()->GetComponent<TypewriterEffect>()) w->StartEffect(c.BuildGuideTip, nullptr);
        }
    }
    // Raised last, because ChangeCurrency relies on the root, the focused house and its need being
    // in place.
    setUp_ = true;
}

// Button, hint and decoration follow the currency at each opening, which also brings back what
// RunOut hid if there is something to spend again.
void BuildViewUI::OnEnable() {
    menus::ScreenEvent("Build", true);
    const bool funds = Constant::Instance().CurrencyNumber > 0;
    Show(btnBuild, funds);
    Show(imgTip, funds);
    Show(ImgBuild, funds);
    // The first enabling comes before the set-up has found the base; the set-up marks the house then.
    if (funds && _buildName) MarkHouse(Child(_buildName.get(), Constant::Instance().buildData.houseIndex), true);
}

void BuildViewUI::OnDisable() {
    menus::ScreenEvent("Build", false);
    if (_buildName) MarkHouse(Child(_buildName.get(), Constant::Instance().buildData.houseIndex), false);
}

// Looks the root up by name instead of using _buildName, so it works before Start has run, and it
// leaves the visibility of the roots alone.
void BuildViewUI::InitBuild() {
    Transform* root = FindRoot(false);
    if (!root) return;
    for (int i = 0; i < root->childCount(); ++i) MarkHouse(root->GetChild(i), false);
}

void BuildViewUI::SetAnime() {
    if (CommonUIPopOutAnime* a = commonUIPopOutAnime.get()) {
        a->ActionType = ViewActionType::Move;
        a->StartAnime();
    }
}

// The pose is read when the delay ends, not when it is asked for, so a house focused in between is
// the one the camera goes to. On arrival the angles are copied so that the rotation matches the
// pose exactly.
void BuildViewUI::SetInitCamera() {
    StaticUtils::DelayToDo(this, 0.1f, [self = Handle<BuildViewUI>(this)] {
        BuildViewUI* v = self.get();
        CameraControl* cam = CameraControl::intance.get();
        if (!v || !cam) return;
        Transform* pose = v->CameraPos ? v->CameraPos.get() : cam->InitCameraPos.get();
        if (!pose) return;
        cam->SetLerpMoveTo(pose, nullptr, [c = Handle<CameraControl>(cam), p = Handle<Transform>(pose)] {
            if (c && p) c->transform()->SetEulerAngles(p->eulerAngles());
        });
    });
}

// Makes the price tag on first use, then keeps its place and number current and drains the
// currency bar. While the template cannot be loaded the frame ends early and the load is tried
// again on the next one.
void BuildViewUI::Update() {
    if (!ImgPay) {
        const pf::Template* t = pf::Resources::LoadTemplate("UI/ImgBuildPay");
        if (!t) return;
        GameObject* tag = pf::Instantiate(t, transform());
        // The animator stays off until Pulse switches it on for a moment.
        if (pf::Animator* a = tag->GetComponent<pf::Animator>()) a->SetEnabled(false);
        ImgPay = tag;
    }
    const Constant& c = Constant::Instance();
    GameObject* tag = ImgPay.get();
    // Projected anew each frame, because the tag lives on the screen while the house is in the
    // world and the camera moves.
    if (Transform* at = BuildPricePos.get()) {
        const pf::Vector2 p = PositionConvert::WorldPointToScreenPoint(at->position());
        tag->transform()->SetPosition({p.x, p.y, 0});
    }
    if (Transform* first = Child(tag->transform(), 0))
        if (Transform* label = first->Find("buildPay"))
            if (pf::Text* t = label->gameObject()->GetComponent<pf::Text>()) t->text = pf::NumText(c.buildData.buildNeedCurrency);
    if (c.CurrencyNumber <= 0 && tag->activeSelf()) tag->SetActive(false);
    // The bar trails the real amount by proReduceValue a frame. From 100 down to 95 at 1 a frame
    // it shows 0.99, 0.98 and so on, arriving after five frames.
    if (lastCurrencyNum != c.CurrencyNumber) {
        lastCurrencyNum -= proReduceValue;
        if (pf::Image* bar = imglight.get())
            bar->SetFillAmount(totalCurrenecyNum > 0 ? lastCurrencyNum / totalCurrenecyNum : 0.0f);
        // Stops an uneven step from running below the real amount: 95 less 1 is 94, which against
        // a currency of 94.5 is set to 94.5, and the equality ends the drain.
        if (lastCurrencyNum < c.CurrencyNumber) lastCurrencyNum = c.CurrencyNumber;
    }
}

// Purely visual: the coins carry no value and the currency is spent in ChangeCurrency. The upper
// bound is exclusive, so with MaxNum 6 a tick of 10 sends one to five coins, a tick of 3 sends one
// or two, and a tick below 2 sends one.
void BuildViewUI::FloatCurrency() {
    const int bound = std::min(MaxNum, static_cast<int>(std::floor(reduceValue)));
    const int n = bound <= 1 ? 1 : pf::Random::Range(1, bound);
    const pf::Template* coin = pf::Resources::LoadTemplate("UI/ImgCurrency");
    if (!coin) return;
    const pf::Vector3 from = btnBuild ? btnBuild->transform()->position() : transform()->position();
    pf::Vector3 to;
    if (HouseTransform && BuildPricePos) {
        const pf::Vector2 p = PositionConvert::WorldPointToScreenPoint(BuildPricePos->position());
        to = {p.x, p.y, 0};
    }
    // With no house in focus the coins still fly but get an empty callback, so no pulse follows.
    const bool arrives = static_cast<bool>(HouseTransform);
    for (int i = 0; i < n; ++i) {
        GameObject* g = pf::Instantiate(coin, from, pf::Quaternion::identity(), transform());
        MoveGold* m = g->GetComponent<MoveGold>();
        if (!m) continue;
        m->MoveToAction(arrives ? std::function<void()>([self = Handle<BuildViewUI>(this)] {
                            if (BuildViewUI* v = self.get()) v->Pulse();
                        })
                                : std::function<void()>(),
                        from, to);
    }
}

// The animator's enabled state doubles as the busy flag: coins that land within the 0.18 s are
// ignored, so a burst gives one pulse instead of restarting it again and again.
void BuildViewUI::Pulse() {
    GameObject* tag = ImgPay.get();
    pf::Animator* a = tag ? tag->GetComponent<pf::Animator>() : nullptr;
    if (!a || a->enabled()) return;
    a->SetEnabled(true);
    a->Play("ImgBuildPayAni", 0, 0.0f);
    StaticUtils::DelayToDo(this, 0.18f, [h = Handle<pf::Animator>(a)] {
        if (pf::Animator* p = h.get()) p->SetEnabled(false);
    });
}

// Order matters here: currency is taken first, then the need and progress are derived from what
// was really spent, and completion is tested before the run-out so that RunOut sees the finished
// house.
void BuildViewUI::ChangeCurrency() {
    Constant& c = Constant::Instance();
    BuildData& bd = c.buildData;
    const BuildConfigData* row = Row();
    // No currency, no progress: a stray press after the run-out builds nothing.
    if (!row || c.CurrencyNumber <= 0 || !setUp_) return;

    BuildManager* m = BuildManager::Intance.get();
    if (m) {
        // The effect belongs to the manager and is reused. It is placed when made or switched back
        // on, so later ticks leave a running effect alone.
        const bool made = !m->BuildEffect;
        if (made)
            if (const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/Tx/build_02_TX")) m->BuildEffect = pf::Instantiate(t);
        GameObject* fx = m->BuildEffect.get();
        if (fx && (made || !fx->activeSelf())) {
            fx->SetActive(true);
            if (Transform* house = Child(_buildName.get(), curBuildIndex)) fx->transform()->SetPosition(house->position());
        }
    }

    // s is what is really spent. With 3 left and a tick of 5 the currency goes to -2, s becomes 3
    // and the currency is set to 0.
    float s = reduceValue;
    c.CurrencyNumber -= reduceValue;
    if (c.CurrencyNumber < 0) {
        s += c.CurrencyNumber;
        c.CurrencyNumber = 0;
    }
    const float needBefore = bd.buildNeedCurrency;
    bd.buildNeedCurrency -= s;
    // Spent past the house's need is lost, not carried to the next house.
    if (bd.buildNeedCurrency < 0) bd.buildNeedCurrency = 0;
    SetText(CurrencyTxt, pf::NumText(c.CurrencyNumber));
    const float price = PriceOf(*row, curBuildIndex);
    // A price of 200 with 50 still needed gives 0.75. A price of zero counts as finished and
    // avoids the division.
    bd.buildProgress = price > 0 ? (price - bd.buildNeedCurrency) / price : 1.0f;
    SetBar(curBuildIndex, bd.buildProgress);
    if (!IsShowUnlockView && m)
        if (RewardUnlockCtr* w = m->rewardUnlockCtr.get()) w->RenewPro();
    // The event is put together just when someone listens. Its lost value is the overspend: 5
    // spent on a need of 2 reports 3.
    if (pf::Events::listening())
        pf::Events::Emit("build", {{"base", bd.buildIndex},
                                   {"house", curBuildIndex},
                                   {"spent", s},
                                   {"lost", std::max(0.0f, s - needBefore)},
                                   {"need", bd.buildNeedCurrency},
                                   {"currency", c.CurrencyNumber}});

    if (bd.buildNeedCurrency <= 0 && bd.buildProgress >= 1) {
        IsBuildComplete = true;
        if (BuildBtnCtr* b = buildBtnCtr.get()) b->isAction = true;
        if (GameObject* tag = ImgPay.get()) tag->SetActive(false);
        // Recorded before CompleteBuild, which empties this list when the whole base is done;
        // adding it afterwards would mark a house of the next base as built.
        bd.buildComplete.push_back(curBuildIndex);
        CompleteBuild();
    }
    // A finished base stops the building as the run-out does; what is left waits for the next visit.
    if (c.CurrencyNumber > 0 && !IsShowUnlockView) return;
    RunOut();
}

// Moves the record on, either to the next house or, after the last one, to the next base. The
// visible finish is left to BuildComplete, which RunOut calls later.
void BuildViewUI::CompleteBuild() {
    Constant& c = Constant::Instance();
    BuildData& bd = c.buildData;
    // Kept because curBuildIndex moves on below, while BuildComplete still has to find the house
    // just finished.
    pastIndex = curBuildIndex;
    const int next = curBuildIndex + 1;
    Transform* root = _buildName.get();
    if (Transform* house = Child(root, next)) {
        bd.houseName = house->gameObject()->name;
        bd.houseIndex = next;
        FocusHouse(next);
        bd.buildNeedCurrency = PriceOf(*Row(), next);
        // A new house starts from nothing (the finished one's full bar is not carried over).
        bd.buildProgress = 0;
        MarkHouse(Child(root, pastIndex), false);
        MarkHouse(house, true);
        // Lowers the flag that ChangeCurrency raised, but just when another house follows; a
        // finished base leaves it up.
        if (BuildBtnCtr* b = buildBtnCtr.get()) b->isAction = false;
        return;
    }
    IsShowUnlockView = true;
    curBuildIndex = 0;
    // The reward, the event and the unlock panel need the finished base after buildIndex has moved
    // on.
    lastBuildIndex = bd.buildIndex;
    // Wraps round after the last base: with eight bases, finishing index 7 leads to 0.
    bd.buildIndex = (bd.buildIndex + 1) % static_cast<int>(c.buildConfigData.size());
    bd.houseIndex = 0;
    bd.houseName = "house1";
    bd.buildProgress = 0;
    bd.buildComplete.clear();
    bd.buildNeedCurrency = PriceOf(c.buildConfigData[static_cast<size_t>(bd.buildIndex)], 0);
    // The root is still that of the finished base although the record already names the next one,
    // so pastIndex remains valid for it.
    MarkHouse(Child(root, pastIndex), false);
    // The reward is paid in the same commit that moves the record on, so no exit can lose it or pay it twice.
    UnlockViewUI::GrantBaseReward(lastBuildIndex);
    pf::Events::Emit("baseComplete", {{"base", lastBuildIndex}, {"next", bd.buildIndex}});
    pf::PlayerPrefs::SetFloat("Currency", c.CurrencyNumber);
    DataManager::Instance().SaveData();
}

// Ends a building session: blocks the button, plays the finish of a completed house, saves, and
// schedules one route back. It is reached with no currency left or with a finished base.
void BuildViewUI::RunOut() {
    Constant& c = Constant::Instance();
    if (BuildBtnCtr* b = buildBtnCtr.get()) b->isAction = true;
    // Copied because the flag is cleared just below, while the choice of route still depends on
    // it.
    const bool houseFinished = IsBuildComplete;
    if (IsBuildComplete) {
        IsBuildComplete = false;
        BuildComplete();
    }
    // Owned by this tab, unlike the hand-off tasks: if the tab is hidden first, OnEnable decides
    // about both objects again.
    StaticUtils::DelayToDo(this, 0.3f, [self = Handle<BuildViewUI>(this)] {
        if (BuildViewUI* v = self.get()) {
            Show(v->imgTip, false);
            Show(v->btnBuild, false);
        }
    });
    pf::PlayerPrefs::SetFloat("Currency", c.CurrencyNumber);
    DataManager::Instance().SaveBuildData();
    // Raised before the first delay starts, so the tabs wait through the whole gap until a panel
    // or the combat tab takes over.
    handOffPending_ = true;
    const Handle<BuildViewUI> self(this);
    // With chests closed, HandOff chooses between unlock panel and return. With chests open, a
    // finished house leads to the chest after 1 s, and an unfinished one goes straight back after
    // 0.6 s.
    if (!c.IsOpenChest) {
        StaticUtils::DelayToDo(HandOffOwner(), 0.6f, [self] {
            if (BuildViewUI* v = self.get()) v->HandOff();
        });
    } else if (houseFinished) {
        HideEffect(0);
        StaticUtils::DelayToDo(HandOffOwner(), 1.0f, [self] {
            BuildViewUI* v = self.get();
            BuildManager* m = BuildManager::Intance.get();
            if (!v || !m) return;
            if (RewardUnlockCtr* w = m->rewardUnlockCtr.get()) w->SetShowOrHide(false);
            if (ChestViewUI* chest = m->chestViewUI.get())
                chest->ShowChestView([self] {
                    if (BuildViewUI* b = self.get()) b->EnterLvlScene();
                });
            else
                v->EnterLvlScene();
        });
    } else {
        StaticUtils::DelayToDo(HandOffOwner(), 0.6f, [self] {
            if (BuildViewUI* v = self.get()) v->EnterLvlScene();
        });
        HideEffect(0.2f);
    }
    ReportManager::Instance().ReportEvent("level_Bulid_" + pf::NumText(c.CurLevel));
}

// Zero or less hides the effect at once. A positive delay looks the manager up again when it
// fires, since the scene may have changed by then.
void BuildViewUI::HideEffect(float delay) {
    BuildManager* m = BuildManager::Intance.get();
    if (!m || !m->BuildEffect) return;
    if (delay <= 0) {
        m->BuildEffect->SetActive(false);
        return;
    }
    StaticUtils::DelayToDo(HandOffOwner(), delay, [] {
        if (BuildManager* b = BuildManager::Intance.get())
            if (GameObject* fx = b->BuildEffect.get()) fx->SetActive(false);
    });
}

pf::Component* BuildViewUI::HandOffOwner() {
    BuildManager* m = BuildManager::Intance.get();
    return m ? static_cast<pf::Component*>(m) : this;
}

void BuildViewUI::HandOff() {
    const Handle<BuildViewUI> self(this);
    if (IsShowUnlockView) {
        HideEffect(0);
        IsShowUnlockView = false;
        StaticUtils::DelayToDo(HandOffOwner(), 1.2f, [self] {
            BuildViewUI* v = self.get();
            BuildManager* m = BuildManager::Intance.get();
            if (!v || !m) return;
            if (RewardUnlockCtr* w = m->rewardUnlockCtr.get()) w->SetShowOrHide(false);
            // Cleared before the panel is looked up, so the tabs do not stay blocked when there is
            // no panel to open.
            v->handOffPending_ = false;
            if (UnlockViewUI* u = m->unlockViewUI.get())
                u->ShowUnlockUI(v->lastBuildIndex, [self] {
                    if (BuildViewUI* b = self.get()) b->EnterLvlScene();
                }, 1, true);
        });
        return;
    }
    StaticUtils::DelayToDo(HandOffOwner(), 0.9f, [self] {
        if (BuildViewUI* v = self.get()) v->EnterLvlScene();
    });
    HideEffect(0.4f);
}

// Plays the finish for pastIndex, not for the current house, because CompleteBuild has already
// moved on. The house part needs the base root; the effect also needs the manager.
void BuildViewUI::BuildComplete() {
    if (BuildBtnCtr* b = buildBtnCtr.get()) b->StopSound();
    if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes("buildcp");
    Transform* house = Child(_buildName.get(), pastIndex);
    if (!house) return;
    if (Transform* grow = house->Find("Construction")) {
        // Set to zero before the object is switched on, so the finished form grows in without
        // first showing at full size.
        grow->SetLocalScale(pf::Vector3::zero());
        grow->gameObject()->SetActive(true);
        pf::Tween::Scale(grow, pf::Vector3::one(), 0.8f).SetEase(pf::Ease::OutCirc);
    }
    if (Transform* base = house->Find("foundation")) base->gameObject()->SetActive(false);
    BuildManager* m = BuildManager::Intance.get();
    if (!m) return;
    if (!m->BuildCompleteEft)
        if (const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/Tx/build_OK_02_TX")) m->BuildCompleteEft = pf::Instantiate(t);
    GameObject* fx = m->BuildCompleteEft.get();
    if (!fx) return;
    fx->transform()->SetPosition(house->position());
    fx->SetActive(true);
    // The effect is reused, so it is switched off and not destroyed; the task runs on the manager
    // and outlives a hidden tab.
    StaticUtils::DelayToDo(m, 1.2f, [h = Handle<GameObject>(fx)] {
        if (GameObject* g = h.get()) g->SetActive(false);
    });
}

void BuildViewUI::EnterLvlScene() {
    // Cleared first because arrive may run within this call and open the combat tab, and the tabs
    // wait while the flag is up.
    handOffPending_ = false;
    CameraControl* cam = CameraControl::intance.get();
    Transform* start = cam ? cam->GetStartCameraPos() : nullptr;
    const auto arrive = [cam = Handle<CameraControl>(cam), pose = Handle<Transform>(start)] {
        if (cam && pose) cam->transform()->SetEulerAngles(pose->eulerAngles());
        BuildManager* m = BuildManager::Intance.get();
        if (LabelUICtr* bar = m ? m->labelUICtr.get() : nullptr) {
            // The bar is switched on before the combat tab is chosen through it.
            bar->setActive(true);
            bar->ClickCombat();
        }
    };
    // Without a start pose the bar still comes back: it is the only way out of the base tab.
    if (cam && start) cam->SetLerpMoveTo(start, nullptr, arrive);
    else arrive();
}
