// The recording director of scripted video scenes: extra copies of the equipped weapon at markers, timed fire
// of every weapon at target markers, the HUD's aim controls hidden or shown, and the camera chasing a chosen
// weapon's last shell from farther out. Nothing in the game calls it: scene buttons or timelines do.
#pragma once

#include <string>

#include "platform/object.h"

class ControlInstruction : public pf::Component {
public:
    void CreatorWeapon(pf::Transform* Weapons);
    void HideUI() {}
    void ProhibitTouche();
    void OpenTouche();
    void OpenFire(pf::Transform* Node);
    void SetFollowTrget(pf::GameObject* obj) { FollowTrget = obj; }
    void SetFollowDistance(float dis) { FollowDistance = dis; }
    void RunFollw(float time);

    // The forms a scene's buttons bind (an object is named, looked up in the scene).
    void CreatorWeaponAt(std::string weapons);
    void OpenFireAt(std::string node);
    void SetFollowTrgetNamed(std::string obj);

    float followDistance() const { return FollowDistance; }

private:
    void AimControls(bool show);
    pf::Handle<pf::GameObject> FollowTrget;
    float FollowDistance = 10;
};

// A marker's name read as its delay in seconds; 0 when it is not a finite number.
float MarkerDelay(const std::string& name);
