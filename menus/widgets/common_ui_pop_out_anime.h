// A panel that slides in from the right or grows from nothing, along a curve, on game time.
#pragma once

#include "menus/widgets/ui_curve.h"
#include "platform/object.h"

enum class ViewActionType { None = 0, Scale = 1, Move = 2 };
PF_ENUM_NAMES(ViewActionType, "None", "Scale", "Move");

class CommonUIPopOutAnime : public pf::Component {
public:
    float anime_time = 0.5f;
    UICurve anime_curve;
    ViewActionType ActionType = ViewActionType::None;

    // Runs the animation again; a run still going is not stopped.
    void StartAnime();

protected:
    void Start() override { StartAnime(); }
};
