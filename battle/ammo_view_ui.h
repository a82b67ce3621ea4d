// The out-of-ammo offer: ten more shells for a rewarded video, or the level lost.
#pragma once

#include "platform/object.h"

class AmmoViewUI : public pf::Component {
public:
    pf::Handle<pf::GameObject> ViewUI;

    void ShowOrHide(bool type);
    void ClickFree();
    void ClickClose();
    void ClickOk();
    void lookVideoSuccess(bool isComplete);
    void lookVideoFail();

protected:
    void OnEnable() override;

private:
    void Grant();
    void Hide();
};
