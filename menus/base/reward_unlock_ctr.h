// The base reward widget (child "UnlockPro" of the base scene's manager): the base's number, the picture of
// its reward and one bar per house, beside the combat and base tabs.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class RewardUnlockCtr : public pf::Component {
public:
    static inline pf::Handle<RewardUnlockCtr> Instance;

    // Set in the scene file.
    pf::Handle<pf::Text> BaseName;       // "Base " + the base number
    pf::Handle<pf::Image> ImgCannon;     // the reward's picture
    pf::Handle<pf::Transform> ProList;   // the bars, one per house
    pf::Handle<pf::Transform> BasePro;   // bar template; child 1 is the fill

    // Run-time state.
    pf::Handle<pf::Transform> _buildName;  // the base root
    float proValue = 0;                    // the current house's progress when built

    void BuildUnlock();
    // The current house's bar from the record.
    void RenewPro();
    void SetShowOrHide(bool isShow);
    static void Refresh();

protected:
    void Awake() override;
    void Start() override { BuildUnlock(); }
};
