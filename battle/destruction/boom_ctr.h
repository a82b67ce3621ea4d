// A ground unit's death effect: explosions at randomly drawn marker points, then the wreck sinks and tilts.
#pragma once

#include <memory>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/resources.h"

class BoomCtr : public pf::Component {
public:
    std::vector<pf::Handle<pf::GameObject>> BoomPos;  // the explosion markers
    const pf::Template* BoomEffect = nullptr;
    float moveSpeed = 0.2f;
    float rotateSpeed = 0.3f;
    float BoomNumber = 5;     // explosions left
    float IntervalTime = 0.5f;
    bool IsStartBoom = false;
    bool IsStartRatate = false;
    pf::Vector3 targetPos;
    pf::Vector3 targetAngle;  // Euler degrees
    // posList and randomList are one list: a draw removes its marker from both.
    std::shared_ptr<std::vector<int>> posList = std::make_shared<std::vector<int>>();
    std::shared_ptr<std::vector<int>> randomList = std::make_shared<std::vector<int>>();
    int lastIndex = 0;
    float curTime = 0;

    // Starts the effect; the first explosion comes on the next frame.
    void SetBoom();

protected:
    void Start() override;
    void Update() override;

private:
    int DrawMarker();
};
