// The level-start boost offer of "BaseC" (the template "UI/StartRV", made by the HUD from level 4 on): the
// game stands still while three reels roll onto the three boosts in a random order, and one boost can be
// taken for a rewarded video. Everything here runs on real time.
#pragma once

#include <string>
#include <vector>

#include "battle/hud/boost_offer.h"
#include "platform/animation.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/selectable.h"

class StartRVView : public pf::Component, public BoostOffer {
public:
    pf::Handle<pf::Animation> animation_;
    pf::Handle<pf::GameObject> jump;
    pf::Handle<pf::Button> CloseBtn;
    std::vector<pf::Handle<pf::GameObject>> hidegameobjs;

    // The boost buttons: 0 faster shells, 1 more damage, 2 the cluster shot.
    void Skill(int Skilltype);
    void Close();
    void CloseOff();

    // The three reels' contents, each starting with the value it settles on.
    static std::vector<std::vector<int>> RollLists();
    // One reel's list from its start value, the shared step and its length.
    static std::vector<int> ReelList(int start, int step, int length);

    bool videoPending() const { return videoPending_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void HideHud();
    void TipForTwoSeconds(const std::string& text);

    bool clipPlaying_ = false;
    bool videoPending_ = false;
    bool closed_ = false;
};
