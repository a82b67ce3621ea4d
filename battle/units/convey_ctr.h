// The escape zone: a trigger volume counting the hit boxes ("Body") that enter it; when the count runs out
// the camera flies to the zone and the level is lost.
#pragma once

#include "platform/object.h"

class ConveyCtr : public pf::Component {
public:
    float ContainNum = 5;

protected:
    void Start() override;
    void OnTriggerEnter(pf::Collider* other) override;

private:
    void Escaped();
    pf::Handle<pf::GameObject> CameraPos;
};
