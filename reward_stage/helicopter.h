// A camera rig that circles an aim point at a steady ground speed while the stage camera rests in its look
// step, kept inside an outer area and outside an inner one. Its touch-aiming operations are available to
// scene events; the stage itself does not call them.
#pragma once

#include <functional>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

class RewardCameraCtr;
class ShapeRange;

class Helicopter : public pf::Component {
public:
    pf::Quaternion rotate;
    pf::Vector3 RotateIncrement;  // degrees
    pf::Quaternion oldrotate;
    float MoveSpeed = 10;
    pf::Vector3 CircularPosition;
    pf::Vector2 CollimatorAngle{10, 70};
    float CamerViewAngle = 80;
    float _CamerViewAngle = 1.396f;
    float CameraRadius = 1;
    pf::Vector3 CollimatorPosition;
    pf::Handle<pf::GameObject> TestCube;
    static inline std::function<void(pf::Vector3)> MainGun, Missile, SpecialGun;
    pf::Vector2 MinimumTouch{1, 1};
    pf::Vector2 oldfuhao;
    pf::Vector2 ScreenSensitivity{0.05f, 1};
    pf::Handle<ShapeRange> MinCircular;
    pf::Handle<ShapeRange> MaxCircular;
    pf::Handle<RewardCameraCtr> cameraCtr;
    std::function<void()> CallBack1, CallBack2;
    bool isMoveCamera = false;

    void GetCameraRadius();
    void TouchMove(pf::Vector3 delta);
    void ContrastAngle();
    float GetRotateAngle(float length) const;
    void RotateAngle();
    void MoveCamera(std::function<void()> callback);
    void MoveCamera2(std::function<void()> callback);
    static pf::Vector3 RotateRound(pf::Vector3 position, pf::Vector3 center, pf::Vector3 axis, float angle);
    // The rig moved between the two areas, at its own height.
    void ClampToAreas();

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
};
