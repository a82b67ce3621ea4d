/*
 * Settles a finished level and leads the player out of it. ShowOverView pays gold and currency at
 * once into the preference store and Constant, so the later counting is display only, until a
 * watched video pays a win a second time. On a win with a rank still to gain, Update fills the
 * experience bar and then calls Show, which reveals rows and buttons on timers; at the top rank
 * ShowOverView calls Show itself, and a loss uses neither. OldLevel keeps the finished level
 * because the stored Level has moved on by then, and videoPending_ holds the continue buttons back
 * while a video is undecided.
 */
#include "menus/level_loop/over_view_ui.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/game_view_ui.h"
#include "battle/level_manager.h"
#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/report_manager.h"
#include "core/static_utils.h"
#include "menus/widgets/count_action_ctr.h"
#include "menus/level_loop/level_loop.h"
#include "menus/menu_events.h"
#include "menus/level_loop/scene_links.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_event.h"

using pf::GameObject;
using pf::PlayerPrefs;

PF_COMPONENT(OverViewUI) {
    r.Field("videoMoneyText", &OverViewUI::videoMoneyText);
    r.Field("moneyText", &OverViewUI::moneyText);
    r.Field("currencyText", &OverViewUI::currencyText);
    r.Field("LoseMoneyText", &OverViewUI::LoseMoneyText);
    r.Field("failText", &OverViewUI::failText);
    r.Field("ExpLvlText", &OverViewUI::ExpLvlText);
    r.Field("Imgbadge", &OverViewUI::Imgbadge);
    r.Field("proExp", &OverViewUI::proExp);
    r.Field("spbadge", &OverViewUI::spbadge);
    r.Field("Win", &OverViewUI::Win);
    r.Field("Lose", &OverViewUI::Lose);
    r.Field("ContinueBtn", &OverViewUI::ContinueBtn);
    r.Field("VideoBtn", &OverViewUI::VideoBtn);
    r.Field("OkBtn", &OverViewUI::OkBtn);
    r.Field("victory", &OverViewUI::victory);
    r.Field("MoneyObj", &OverViewUI::MoneyObj);
    r.Field("CurrencyObj", &OverViewUI::CurrencyObj);
    r.Field("tip1", &OverViewUI::tip1);
    r.Field("tip2", &OverViewUI::tip2);
    r.Field("UnitList", &OverViewUI::UnitList);
    r.Field("imgUnit", &OverViewUI::imgUnit);
    r.Field("overWinClip", &OverViewUI::overWinClip);
    r.Field("overLoseClip", &OverViewUI::overLoseClip);
    r.Field("rewardMoneyValue", &OverViewUI::rewardMoneyValue);
    r.Field("actionTime", &OverViewUI::actionTime);
    r.Field("CountValueTime", &OverViewUI::CountValueTime);
}
PF_INVOKABLE(OverViewUI, ContinueGameVideoWin);
PF_INVOKABLE(OverViewUI, ClickOk);
PF_INVOKABLE(OverViewUI, ContinueGameWin);
PF_INVOKABLE(OverViewUI, ContinueGame);
PF_INVOKABLE(OverViewUI, ContinueGameLose);

namespace {
void SetText(const pf::Handle<pf::Text>& t, const std::string& s) {
    if (pf::Text* p = t.get()) p->text = s;
}
void ShowObj(const pf::Handle<GameObject>& g, bool on) {
    if (GameObject* p = g.get()) p->SetActive(on);
}
void PlayClip(const std::string& clip) {
    if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes(clip);
}
// Null when the text is gone or carries no counter, so callers test the result; the label then
// keeps the text it had.
CountActionCtr* Counter(const pf::Handle<pf::Text>& t) {
    pf::Text* p = t.get();
    return p ? p->GetComponent<CountActionCtr>() : nullptr;
}
// The reward row of a level; past the table the last row.
const LevelUnitAddData* RewardRow(int level) {
    const auto& rows = Constant::Instance().LevelUnitAddScale;
    // Null stands for an empty table; callers turn it into a reward of 0.
    if (rows.empty()) return nullptr;
    // Levels count from 1 and rows from 0. With 10 rows, level 1 reads row 0 and level 25 reads
    // row 9.
    const int i = std::clamp(level - 1, 0, static_cast<int>(rows.size()) - 1);
    return &rows[static_cast<size_t>(i)];
}
float CurrencyOf(int level) {
    const LevelUnitAddData* r = RewardRow(level);
    return r ? r->CurrencyNum : 0.0f;
}
std::string BaseScene() {
    const Constant& c = Constant::Instance();
    if (c.buildConfigData.empty()) return {};
    // The index is clamped into the table, so one outside it gives the nearest end's scene.
    const int i = std::clamp(c.buildData.buildIndex, 0, static_cast<int>(c.buildConfigData.size()) - 1);
    return c.buildConfigData[static_cast<size_t>(i)].buildScene;
}
}  // namespace

void OverViewUI::OnEnable() { menus::ScreenEvent("Over", true); }
void OverViewUI::OnDisable() { menus::ScreenEvent("Over", false); }

// Type true is a win. Every call pays, so a finished level must call it once. The level, gold and
// reward row are read first, before the win branch changes the stored values.
void OverViewUI::ShowOverView(bool Type, int indexFail) {
    Constant& c = Constant::Instance();
    const int L = PlayerPrefs::GetInt("Level", 1);
    const float G = PlayerPrefs::GetFloat("Gold", 500);
    const LevelUnitAddData* R = RewardRow(L);
    const float reward = R ? R->RewardGoldNum : 0.0f;
    c.IsOverGame = true;
    // Kept for Show, OnVideoWatched and ContinueGame, which need the level just played after a win
    // has raised the stored one.
    OldLevel = L;
    // Both stay 0 without a HUD; they feed only the reports.
    float bullets = 0, perfect = 0;
    if (ViewManager* v = ViewManager::instance.get())
        if (GameViewUI* hud = v->gameViewUI.get()) bullets = hud->BulletNumber, perfect = hud->jishaNum;
    const std::string lv = pf::NumText(L);
    ReportManager& report = ReportManager::Instance();

    if (Type) {
        PlayClip(overWinClip);
        ShowObj(Win, true);
        ShowObj(victory, true);
        ShowObj(Imgbadge, true);
        ShowObj(Lose, false);

        rewardMoneyValue = reward;
        PlayerPrefs::SetFloat("Gold", G + reward);
        c.CurGoldNum = G + reward;
        // Starts at +0 although the gold is already paid, because Show counts the label up later.
        // The video label shows the doubled total, not the extra part: a reward of 100 reads +200.
        SetText(moneyText, "+0");
        SetText(videoMoneyText, "+" + pf::NumText(2 * reward));

        report.ReportEvent("perfect_kill" + lv + "_" + pf::NumText(perfect));
        report.ReportEvent("level_win_" + lv + "_bullet_" + pf::NumText(bullets));
        report.ReportEvent("level_win_" + lv);
        report.LevelFinish(true, bullets, L);

        const int ranks = static_cast<int>(c.UpGroupExpData.size());
        float expGained = 0;
        // Row ExpLevel holds the experience needed to leave rank ExpLevel, so a rank equal to the
        // row count has no next one. With 5 rows, ranks 1 to 4 still gain experience and rank 5
        // does not.
        if (c.ExpLevel >= 1 && c.ExpLevel < ranks) {
            pastExp = c.PastExp;
            expGained = R ? R->ExpNum : 0.0f;
            c.CurExp += expGained;
            const float threshold = c.UpGroupExpData[static_cast<size_t>(c.ExpLevel)].upgradeExp;
            // One win raises the rank by one at most, and the rest carries over: 80 plus 50
            // against a threshold of 100 gives the next rank with 30. Reaching the top rank drops
            // the rest to 0.
            if (c.CurExp >= threshold) {
                c.ExpLevel += 1;
                c.CurExp = c.ExpLevel == ranks ? 0.0f : c.CurExp - threshold;
            }
            // The total has fallen below where it began, so the bar must first finish the old
            // rank. For 80 to 30 over a threshold of 100, the distance to animate is 100 - 80 + 30
            // = 50, the experience gained.
            if (c.CurExp < pastExp) {
                const int shown = std::max(c.ExpLevel - 1, 1);
                InitExpUI(shown);
                isUpgrade = true;
                addExpValue = c.UpGroupExpData[static_cast<size_t>(std::min(shown, ranks - 1))].upgradeExp - pastExp + c.CurExp;
            } else {
                InitExpUI(c.ExpLevel);
                isUpgrade = false;
                addExpValue = c.CurExp - pastExp;
            }
            // Hands over to Update, which needs pastExp, addExpValue, isUpgrade and the rank from
            // InitExpUI; Update calls Show when the bar is done.
            IsAction = true;
        } else {
            // No bar to animate here, so the reveal starts directly.
            InitExpUI(c.ExpLevel);
            Show();
        }

        SetText(currencyText, "+0");
        const float currency = R ? R->CurrencyNum : 0.0f;
        c.CurrencyNumber += currency;
        PlayerPrefs::SetFloat("Currency", c.CurrencyNumber);

        // The level moves on as soon as it is won, before any button is pressed, so leaving from
        // this screen does not lose the win.
        const int next = PlayerPrefs::GetInt("Level", 1) + 1;
        PlayerPrefs::SetInt("Level", next);
        c.CurLevel = next;
        menus::RewardEvent("win", reward, currency, expGained);
    } else {
        PlayClip(overLoseClip);
        ShowObj(Win, false);
        ShowObj(Lose, true);
        c.IsFailGame = true;

        rewardMoneyValue = reward;
        // A loss pays 30 percent rounded down: a reward of 105 gives 31.
        const float paid = std::floor(0.3f * reward);
        PlayerPrefs::SetFloat("Gold", G + paid);
        c.CurGoldNum = G + paid;
        SetText(LoseMoneyText, "+" + pf::NumText(paid));
        // An index outside the table leaves the text as it was.
        if (indexFail >= 0 && indexFail < static_cast<int>(c.FailText.size()))
            SetText(failText, c.FailText[static_cast<size_t>(indexFail)]);

        report.LevelFinish(false, bullets, L);
        report.ReportEvent("level_lose_" + lv + "_bullet_" + pf::NumText(bullets));
        report.ReportEvent("level_lose_" + lv);
        menus::RewardEvent("loss", paid, 0, 0);
    }
    // Comes after both branches, so the save sees the settled gold, experience and level.
    DataManager::Instance().SaveData();
}

// Draws a rank's badge, number and starting bar, and sets useExplvl, the rank Update animates. The
// two table lookups differ by one: rank 3 takes its badge from row 2 and its threshold from row 3.
void OverViewUI::InitExpUI(int expLvl) {
    const Constant& c = Constant::Instance();
    useExplvl = expLvl;
    const int rows = static_cast<int>(c.UpGroupExpData.size());
    if (rows == 0) return;
    const int last = rows - 1;
    if (pf::Image* badge = spbadge.get()) {
        const auto& row = c.UpGroupExpData[static_cast<size_t>(std::clamp(expLvl - 1, 0, last))];
        if (auto sprite = pf::Sprite::Load("UI/xunzhang/" + row.uiRespath)) badge->sprite = sprite;
    }
    SetText(ExpLvlText, pf::NumText(expLvl));
    if (pf::Image* bar = proExp.get()) {
        const float t = c.UpGroupExpData[static_cast<size_t>(std::clamp(expLvl, 0, last))].upgradeExp;
        // The top rank shows an empty bar, and a threshold of 0 a full one instead of a division
        // by zero. Otherwise 80 of 100 fills 0.8.
        bar->SetFillAmount(expLvl >= rows ? 0.0f : (t > 0 ? c.PastExp / t : 1.0f));
    }
}

// Advances the bar by one step a frame while IsAction is set. A rank change takes two legs: up to
// the old threshold, then from 0 to the current experience in the new rank.
void OverViewUI::Update() {
    if (!IsAction) return;
    const Constant& c = Constant::Instance();
    const int rows = static_cast<int>(c.UpGroupExpData.size());
    pf::Image* bar = proExp.get();
    // The rank has no threshold row, as when the first leg has just led into the top rank. This
    // test must come before the table read below.
    if (useExplvl >= rows || useExplvl < 0) {
        IsAction = false;
        Show();
        if (bar) bar->SetFillAmount(0);
        return;
    }
    // Steps are whole numbers of at least 1, so the bar can finish before actionTime: 50 over 0.8
    // seconds at 0.02 seconds a frame is 1.25, rounded up to 2, which takes 25 frames or 0.5
    // seconds. An actionTime of 0 adds the whole distance in one step.
    const float frame = actionTime > 0 ? addExpValue / actionTime * pf::Time::deltaTime() : addExpValue;
    pastExp += std::max(1.0f, std::ceil(frame));
    const float T = c.UpGroupExpData[static_cast<size_t>(useExplvl)].upgradeExp;
    if (isUpgrade && pastExp >= T) {
        // The old rank's bar is full: the animation goes on in the next rank from 0.
        if (bar) bar->SetFillAmount(1);
        // Whatever the last step went past the threshold is dropped; the second leg ends at CurExp
        // in any case.
        pastExp = 0;
        InitExpUI(useExplvl + 1);
        isUpgrade = false;
        return;
    }
    if (!isUpgrade && pastExp >= c.CurExp) {
        // Clamped so that the bar stops exactly on the real value after a rounded-up step.
        pastExp = c.CurExp;
        IsAction = false;
        Show();
    }
    if (bar) bar->SetFillAmount(T > 0 ? pastExp / T : 1.0f);
}

// Reveals the won screen in four steps, all timed from this call: the kill list, the rewards, the
// video button and, last, the continue button. Each callback holds a handle and tests it, because
// the screen may be destroyed before its delay has run out.
void OverViewUI::Show() {
    pf::Handle<OverViewUI> self(this);
    StaticUtils::DelayToDo(this, 0.05f, [self] {
        if (OverViewUI* o = self.get()) {
            ShowObj(o->tip1, true);
            ShowObj(o->UnitList, true);
        }
    });
    StaticUtils::DelayToDo(this, 0.3f, [self] {
        OverViewUI* o = self.get();
        if (!o) return;
        ShowObj(o->tip2, true);
        ShowObj(o->MoneyObj, true);
        ShowObj(o->CurrencyObj, true);
        // ContinueGame makes the same comparison, so the currency row appears on exactly those
        // wins that lead to the base scene.
        if (static_cast<float>(o->OldLevel) < Constant::Instance().OpenBuildLvl) {
            // Before base building only the gold row shows, centred; the currency is earned all the same.
            if (GameObject* m = o->MoneyObj.get()) {
                const pf::Vector3 p = m->transform()->position();
                // Only x changes, to the middle of the screen: a width of 1080 gives 540.
                m->transform()->SetPosition({static_cast<float>(pf::Screen::width() / 2), p.y, 0});
            }
            ShowObj(o->CurrencyObj, false);
        }
        // Counts up to the single reward, already paid in ShowOverView; nothing is added to the
        // account here.
        if (CountActionCtr* g = Counter(o->moneyText))
            g->CountAction(static_cast<int>(CountActionType::TextType), 0, o->rewardMoneyValue, o->CountValueTime);
        if (CountActionCtr* k = Counter(o->currencyText))
            k->CountAction(static_cast<int>(CountActionType::TextType), 0, CurrencyOf(o->OldLevel), o->CountValueTime);
    });
    StaticUtils::DelayToDo(this, 0.6f, [self] {
        if (OverViewUI* o = self.get()) ShowObj(o->VideoBtn, true);
    });
    StaticUtils::DelayToDo(this, 1.5f, [self] {
        if (OverViewUI* o = self.get()) ShowObj(o->ContinueBtn, true);
    });
}

void OverViewUI::Start() { BuildKillSummary(); }

// Adds one cell per enemy type killed at least once. LevelEnemy and KillNum are matched by index,
// so a type with no count entry is skipped, as is one whose picture does not load.
void OverViewUI::BuildKillSummary() {
    LevelManager* lm = LevelManager::Instance.get();
    GameObject* list = UnitList.get();
    GameObject* cellTemplate = imgUnit.get();
    if (!lm || !list || !cellTemplate) return;
    int cells = 0;
    for (size_t i = 0; i < lm->LevelEnemy.size(); ++i) {
        if (i >= lm->KillNum.size() || !(lm->KillNum[i] > 0)) continue;
        auto sprite = pf::Sprite::Load("UI/unit/" + lm->LevelEnemy[i]);
        if (!sprite) continue;
        GameObject* cell = pf::Instantiate(cellTemplate, list->transform());
        cell->SetActive(true);
        if (pf::Image* img = cell->GetComponent<pf::Image>()) img->sprite = sprite;
        if (pf::Transform* num = cell->transform()->Find("numTxt")) {
            if (pf::Text* t = num->gameObject()->GetComponent<pf::Text>()) t->text = "x" + pf::NumText(lm->KillNum[i]);
            ++cells;
        }
    }
    // The list grows by 160 a cell up to a limit: 3 cells give 560, while 5 would give 880 and are
    // held at 750.
    if (pf::RectTransform* rt = pf::RectTransform::Of(list))
        rt->SetSizeDelta({std::min(160.0f * static_cast<float>(cells) + 80.0f, 750.0f), 130.0f});
}

void OverViewUI::SetVideoButtonEnabled(bool on) {
    if (GameObject* v = VideoBtn.get())
        if (pf::Button* b = v->GetComponent<pf::Button>()) b->interactable = on;
}

void OverViewUI::ContinueGameVideoWin() {
    // One video at a time, and one payment per won level.
    if (videoPending_ || videoPaid_) return;
    // Set before the request, so that a callback arriving during ShowVideo clears it for good
    // instead of being overwritten afterwards.
    videoPending_ = true;
    SetVideoButtonEnabled(false);
    pf::Handle<OverViewUI> self(this);
    // The first callback reports whether the video was watched to the end, the second that it
    // could not be loaded. Both clear the pending mark, and every outcome but a full watch enables
    // the button again for another try.
    KrelmoAdManager::instance().ShowVideo(
        [self](bool watched) {
            OverViewUI* o = self.get();
            if (!o) return;
            // Cleared before the payment, since ContinueGame, which the OK button leads to, does
            // nothing while it is set.
            o->videoPending_ = false;
            if (watched) {
                o->OnVideoWatched();
                return;
            }
            o->SetVideoButtonEnabled(true);
            pf::Log("Video No Complete!");
            menus::LevelTip("Video not completed playing");
        },
        [self] {
            OverViewUI* o = self.get();
            if (!o) return;
            o->videoPending_ = false;
            o->SetVideoButtonEnabled(true);
            pf::Log("Video No Loaded");
            menus::LevelTip("Video loading failed");
        });
}

// Pays the win's reward a second time and swaps the video and continue buttons for OK. videoPaid_
// is not reset, so this screen pays the extra reward once.
void OverViewUI::OnVideoWatched() {
    videoPaid_ = true;
    ShowObj(VideoBtn, false);
    ShowObj(ContinueBtn, false);
    ShowObj(OkBtn, true);
    Constant& c = Constant::Instance();
    // The stored gold already holds the first payment, so one more reward doubles it: 500 became
    // 600 on the win and becomes 700 here, while the label counts from 100 to 200.
    const float gold = PlayerPrefs::GetFloat("Gold", 500) + rewardMoneyValue;
    PlayerPrefs::SetFloat("Gold", gold);
    c.CurGoldNum = gold;
    const float C = CurrencyOf(OldLevel);
    if (CountActionCtr* g = Counter(moneyText))
        g->CountAction(static_cast<int>(CountActionType::TextType), rewardMoneyValue, 2 * rewardMoneyValue, 2);
    if (CountActionCtr* k = Counter(currencyText)) k->CountAction(static_cast<int>(CountActionType::TextType), C, 2 * C, 2);
    c.CurrencyNumber += C;
    PlayerPrefs::SetFloat("Currency", c.CurrencyNumber);
    menus::RewardEvent("double", rewardMoneyValue, C, 0);
}

void OverViewUI::ClickOk() {
    pf::Log("Play Video Complete");
    LookVideoSuccess();
}

void OverViewUI::LookVideoSuccess() { ContinueGame(); }

// Leaves a won level, for the base scene once building is open and otherwise for the next level's
// scene.
void OverViewUI::ContinueGame() {
    // The doubled reward its video decides is paid on this screen, so the next level waits for it.
    if (videoPending_) return;
    Constant& c = Constant::Instance();
    c.GameState = _GameState::Start;
    if (static_cast<float>(OldLevel) >= c.OpenBuildLvl) {
        Constant::CamPositionRotation = CamPos::Build;
        pf::SceneManager::LoadScene(BaseScene());
        return;
    }
    // ShowOverView has already raised this, so it is the next level, not the one just won.
    int n = PlayerPrefs::GetInt("Level", 1);
    if (n > c.MaxLevel) {
        LevelLoopLists lists = LevelLoopLists::For(c);
        // Past the last authored level the scene comes from the loop lists, refilled when used up.
        // With MaxLevel 50 and stored level 51, a first entry of 12 loads Lv12 while the stored
        // level stays 51. If the built-in list is empty too, the stored number is used.
        if (lists.notPlayed->empty()) lists.Refill();
        FetchLevelData entry;
        if (lists.TakeFirst(entry)) {
            n = entry.lvl;
            // The draw moved an entry between the lists, so it is saved before the scene changes.
            DataManager::Instance().SaveData();
        }
    }
    pf::SceneManager::LoadScene("Lv" + pf::NumText(n));
}

// Retries the lost level: the stored Level was not raised, so it still names that level.
void OverViewUI::ContinueGameLose() {
    if (videoPending_) return;
    Constant& c = Constant::Instance();
    c.GameState = _GameState::Start;
    int n = PlayerPrefs::GetInt("Level", 1);
    c.CurLevel = n;
    if (n > c.MaxLevel) {
        LevelLoopLists lists = LevelLoopLists::For(c);
        FetchLevelData entry;
        // The last entry drawn is the looped level just lost, so it is played again without using
        // up another. A new one is drawn only when none has been played.
        if (!lists.played->empty()) {
            n = lists.played->back().lvl;
        } else if (lists.TakeFirst(entry)) {
            n = entry.lvl;
            DataManager::Instance().SaveData();
        }
    }
    pf::SceneManager::LoadScene("Lv" + pf::NumText(n));
}
