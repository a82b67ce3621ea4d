// A coin that hops from where it is made, flies to a point, runs an action and goes.
#pragma once

#include <functional>

#include "platform/math.h"
#include "platform/object.h"

class MoveGold : public pf::Component {
public:
    std::function<void()> _Action;

    void MoveToAction(std::function<void()> action, pf::Vector3 startPos, pf::Vector3 targetPos1);

private:
    void Arrive();
};
