// One reel of the boost offer: its child 0 is the strip of cells, one copy of a cell template per value,
// rolled over 2 seconds of real time so the last cell (the value it settles on) stops where the first stood.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/object.h"

class RollItem : public pf::Component {
public:
    std::vector<pf::Handle<pf::GameObject>> Items;
    float celljiange = 307;
    std::vector<pf::Handle<pf::GameObject>> objects;

    void InitData(std::vector<int> Data);
    static float easeInOutQuint(float start, float end, float value);

    bool rolling() const { return rolling_; }

protected:
    void Update() override;

private:
    bool rolling_ = false;
    float elapsed_ = 0;
    float height_ = 0;
};
