// The out-of-ammo offer: ten more shells for a rewarded video, or the level lost.
#pragma once

#include "platform/object.h"

class AmmoViewUI : public pf::Component {
public:
    pf::Handle<pf::GameObject> ViewUI;
    pf::Handle<pf::GameObject> txtAmmoNum;

    void ShowOrHide(bool type);
    void ClickFree();
    void ClickClose();
    void ClickOk();
    void lookVideoSuccess(bool isComplete);
    void lookVideoFail();

protected:
    void OnEnable() override;
    void Start() override;

private:
    void Grant();
    void Hide();
    void SetWaiting(bool on);
    // A video is showing: the video button takes no second press until its outcome.
    bool waiting_ = false;
};
