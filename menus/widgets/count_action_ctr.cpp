/*
 * Counts a value up to a target frame by frame and shows it as an image's fill or as a text.
 * CountAction only stores the numbers and raises isStartAction; Update does the adding while that
 * flag is set. Finish lands exactly on the target, whatever the last step overshot, and clears the
 * flag.
 */
#include "menus/widgets/count_action_ctr.h"

#include <cmath>

#include "platform/numtext.h"
#include "platform/registry.h"
#include "platform/time.h"

PF_COMPONENT(CountActionCtr) {
    r.Field("imgPro", &CountActionCtr::imgPro);
    r.Field("txtPro", &CountActionCtr::txtPro);
    r.Field("countType", &CountActionCtr::type);  // "type" names the component in files
    r.Field("time", &CountActionCtr::time);
}

void CountActionCtr::CountAction(int type_, float currentVaule, float targetValue_, float vTime) {
    type = static_cast<CountActionType>(type_);
    currentValue = currentVaule;
    targetValue = targetValue_;
    time = vTime;
    isStartAction = true;
}

void CountActionCtr::Update() {
    if (!isStartAction) return;
    // A zero duration or target has nothing to count: it shows its end at once.
    if (!(time > 0) || targetValue == 0) {
        Finish();
        return;
    }
    // With a target of 100, a time of 2 and a frame of 0.016 s the share is 0.8. A text adds 1
    // instead, so a whole number stays whole and the count may end early.
    const float share = pf::Time::deltaTime() * targetValue / time;
    currentValue += type == CountActionType::TextType ? std::ceil(share) : share;
    if (currentValue >= targetValue) {
        Finish();
        return;
    }
    Show();
}

void CountActionCtr::Finish() {
    currentValue = targetValue;
    isStartAction = false;
    Show();
}

void CountActionCtr::Show() {
    if (type == CountActionType::ImageType) {
        // A zero target shows a full bar, which also avoids dividing by zero.
        if (pf::Image* i = imgPro.get()) i->SetFillAmount(targetValue == 0 ? 1.0f : currentValue / targetValue);
        return;
    }
    pf::Text* t = txtPro.get();
    if (!t) t = GetComponent<pf::Text>();
    if (t) t->text = std::string("+").append(pf::NumText(currentValue));
}
