// Unit markers: a health bar that follows its unit (front fill at once, trailing fill draining after it),
// and an arrow that points from the screen's edge at a unit out of view.
#pragma once

#include <string>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/sprite.h"

class BaseUnit;

class HpUI : public pf::Component {
public:
    using Obj = pf::Handle<pf::GameObject>;
    Obj proground, greenPro, progress, aim;  // images
    pf::SpriteRef redSp, greedSp, blueSp, redSp2, greedSp2, blueSp2, bossSp;
    bool isReduceHp = false;
    float startValue = 0;
    float targetValue = 0;
    float totalValue = 0;
    float dvalue = 0;
    pf::Rect aimrect;

    void SetProCamp(BaseUnit* baseUnit);
    void UpdatePosition(pf::Vector3 pos, pf::Transform* transform);
    void ReviseProgress(float value, float startValue, float targetValue, float totalValue);
    void SetImgSize(float width, float height);

protected:
    void Start() override;
    void Update() override;
};

class Arrow : public pf::Component {
public:
    pf::Handle<pf::Transform> Target;
    pf::Handle<pf::Transform> Self;
    pf::Handle<pf::GameObject> arrow;
    float direction = 0;
    pf::Vector3 u;
    float devValue = 30;
    float devValueH = 200;
    float showWidth = 0, showHeight = 0;
    pf::Quaternion originRot;
    float ScreenWidth = 0, ScreenHeight = 0;
    bool isEnabled = false;
    int ArrowType = 0;

    Arrow();
    void SetTarget_(pf::Transform* self, pf::Transform* target);
    void SetTarget(pf::Transform* self, pf::Transform* target) { SetTarget_(self, target); }

    // The in-view border placement: local position around the canvas centre for an angle and side.
    static pf::Vector3 BorderPosition(float direction, float uz, float showWidth, float showHeight);
    // The off-screen placement in screen pixels for a screen point (x, y, depth).
    static pf::Vector3 OffScreenPosition(pf::Vector3 s, float width, float height);

protected:
    void Start() override;
    void Update() override;

private:
    void Place(pf::Vector3 s, bool first);
};
