// The stage HUD: the player's health, the hit indicators, the crosshair and the salvo's fire button.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

namespace pf {
class Image;
}

class RewarView : public pf::Component {
public:
    pf::Handle<pf::GameObject> btnopenfire;
    pf::Handle<pf::GameObject> Zhunxing;  // the crosshair
    pf::Handle<pf::GameObject> Hit;       // child 0: a bullet hit, child 1: a cannon hit
    pf::Handle<pf::Image> Blood;

    void UpdateBlood(float fill);
    void ShowHit(int index);
    void BigShowBtn();
    // The fire button: orders a salvo where the crosshair points; the controls wait for the camera's reset.
    void OpenFire();

protected:
    void Start() override;
};
