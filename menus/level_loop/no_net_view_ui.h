// The no-network pop-up ("UI/NoNet"), made by the start button while offline; its button closes it only
// once a connection exists. It starts nothing: the player presses start again.
#pragma once

#include "platform/object.h"

class NoNetViewUI : public pf::Component {
public:
    void ClickAgain();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
