// A land mine: any trigger contact lights its fuse, and when the fuse has burnt it blasts the listed units
// around it. It can also be shot dead, which spares its fuse blast.
#pragma once

#include "battle/units/base_unit.h"
#include "platform/resources.h"

class MineCtr : public BaseUnit {
public:
    const pf::Template* BoomEffect = nullptr;
    const pf::Template* SelfBoomEffext = nullptr;
    float startTime = 1;

    void MakeDamage(float damage, pf::Vector3 pos, pf::Vector3 targetpos, bool isWeapon) override;
    void SetHpUIShow(bool type) override;

    bool fuseBurning() const { return isStartBoom; }
    float fuseBurnt() const { return curTime; }

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(pf::Collider* other) override;

private:
    float curTime = 0;
    bool isStartBoom = false;
    bool arrowMade_ = false;
};
