// A progress bar or a "+N" number that counts up to a target, on game time.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

enum class CountActionType { ImageType = 0, TextType = 1 };
PF_ENUM_NAMES(CountActionType, "ImageType", "TextType");

class CountActionCtr : public pf::Component {
public:
    pf::Handle<pf::Image> imgPro;
    pf::Handle<pf::Text> txtPro;  // the text on this object when not set
    CountActionType type = CountActionType::ImageType;
    bool isStartAction = false;
    float currentValue = 0;
    float targetValue = 0;
    float time = 1;

    // Counts from currentVaule to targetValue at the rate targetValue / vTime per second.
    void CountAction(int type, float currentVaule, float targetValue, float vTime);

protected:
    void Update() override;

private:
    void Finish();
    void Show();
};
