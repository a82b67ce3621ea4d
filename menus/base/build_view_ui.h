// The base tab: holding the build button spends the second currency ("Currency") into the current house tick
// by tick; coins fly to the price tag, the bars fill, a finished house grows in, and a finished base moves the
// record on to the next base and hands off to the unlock panel. When the currency runs out the camera goes back
// to the weapon and the combat tab opens.
#pragma once

#include <memory>

#include "platform/handle.h"
#include "platform/material.h"
#include "platform/object.h"
#include "platform/tasks.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class BuildBtnCtr;
class CommonUIPopOutAnime;
struct BuildConfigData;

class BuildViewUI : public pf::Component {
public:
    // Set in the scene file.
    pf::Handle<pf::Text> CurrencyTxt;
    pf::Handle<pf::Text> BaseName;            // "Base " + the base number
    pf::Handle<pf::Text> BuildGuideTxt;       // first-visit guide; carries a TypewriterEffect
    pf::Handle<pf::Image> ImgCannon;          // the base's reward
    pf::Handle<pf::Transform> ProList;        // the bars, one per house in house order
    pf::Handle<pf::Transform> BasePro;        // bar template; child 1 is the fill
    pf::Handle<pf::Image> imglight;           // the currency bar
    pf::Handle<pf::GameObject> btnBuild;
    pf::Handle<pf::GameObject> imgTip;        // hint shown with the button
    pf::Handle<pf::GameObject> HandGuide;     // first-visit hand
    pf::Handle<pf::GameObject> GuideTip;      // first-visit bubble
    pf::Handle<pf::GameObject> ImgBuild;      // decoration shown with the button
    std::shared_ptr<pf::Material> m1;         // marker group of the current house
    std::shared_ptr<pf::Material> m2;         // marker group of every other house
    float proReduceValue = 1;                 // currency the bar drains per frame
    int MaxNum = 6;                           // coins per tick, exclusive bound

    // Run-time state.
    pf::Handle<pf::Transform> HouseTransform;  // the current house
    pf::Handle<pf::Transform> CameraPos;       // camera pose for the current house
    pf::Handle<pf::Transform> BuildPricePos;   // the current house's "BuildPrice"
    pf::Handle<pf::Transform> _buildName;      // the base root
    pf::Handle<BuildBtnCtr> buildBtnCtr;
    pf::Handle<CommonUIPopOutAnime> commonUIPopOutAnime;
    pf::Handle<pf::GameObject> ImgPay;         // the price tag
    float BuildNum = 1;            // houses of the base
    int curBuildIndex = 0;         // the current house as this screen counts it
    float reduceValue = 1;         // currency per tick (the row's)
    float totalCurrenecyNum = 0;   // the currency at set-up
    float lastCurrencyNum = 0;     // the currency the bar shows
    bool IsShowUnlockView = false; // a base was finished: the unlock panel is due
    bool IsBuildComplete = false;  // a house was finished since the currency last ran out
    int pastIndex = 0;             // the house last finished
    int lastBuildIndex = 0;        // the base last finished

    // Tab bar: the combat tab opens at scene start / the base tab opens.
    void InitBuild();
    void SetInitCamera();
    void SetAnime();
    // The two halves of one build tick, in this order.
    void FloatCurrency();
    void ChangeCurrency();
    // Camera back to the weapon, then the tab bar and the combat tab.
    void EnterLvlScene();
    // The unlock panel or the return to the combat tab is on its way: the tabs wait for it.
    bool HandOffPending() const { return handOffPending_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    const BuildConfigData* Row() const;
    pf::Transform* FindRoot(bool showIt);
    void MarkHouse(pf::Transform* house, bool current);
    void FocusHouse(int index);
    void SetBar(int index, float fill);
    void CompleteBuild();
    void BuildComplete();
    void RunOut();
    void HandOff();
    void HideEffect(float delay);
    void Pulse();
    // Waiting tasks of the hand-off run on the manager's object, so a hidden tab cannot drop them.
    pf::Component* HandOffOwner();

    bool setUp_ = false;
    bool pulseOn_ = false;
    bool handOffPending_ = false;
};
