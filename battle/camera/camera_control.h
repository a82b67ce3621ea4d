// The battle camera: weapon placement, the five poses, scripted moves, the ride with the shell, the drag pan
// and the height steps.
#pragma once

#include <functional>
#include <string>

#include "core/constant.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

enum class MoveMode { Lerp = 0, Linear = 1 };
class CameraControl : public pf::Component {
public:
    static inline pf::Handle<CameraControl> intance;

    std::function<void()> CallBack;
    bool IsMoveCamera = false;
    bool isDragCamera = false;
    MoveMode moveMode = MoveMode::Lerp;
    float MoveSpeed = 5;
    float RotateSpeed = 5;
    float DragSpeed = 5;
    float FollewSpeed = 30;
    float DragAngle = -1;
    pf::Vector3 moveDirction;
    pf::Handle<pf::Transform> InitCameraPos;
    pf::Handle<pf::Transform> WeaponPosition;
    pf::Handle<pf::GameObject> CameraMoveScope;
    pf::Handle<pf::Transform> InitPosition;
    pf::Handle<pf::Transform> StartPosition;
    pf::Vector3 TargetPostion;
    pf::Vector3 TargetAngle;
    pf::Vector3 OverlookPos;
    pf::Handle<pf::GameObject> Weapon;
    pf::Vector3 targetPos;
    pf::Handle<pf::Transform> target;
    pf::Handle<pf::Transform> tragetPatent;
    float SpeedScale = 1.48f;
    float addVyValue = 1.5f;
    pf::Vector2 ScopeX;
    pf::Vector2 ScopeY;
    bool isLock = false;
    bool IsSnowfield = false;
    pf::Handle<pf::Transform> FollowTarget;
    bool IsAbilityConduct = false;
    bool IsArmyConduct = false;
    float DelayTime = 0;
    bool IsCompleteMove = false;

    // Base scene: shows and opens the tab bar once the unlock move arrives (set by the base scene).
    static inline std::function<void()> UnlockArrived;

    // Places the weapon at the level's weapon position and the camera at its start pose.
    void SetInitPosition(pf::GameObject* weapon);
    void SetInitPosition(CamPos pos);
    pf::Transform* GetStartCameraPos();
    void ChangeCamera();
    void GoBackPosition();
    void SetCamera(pf::Transform* follewPos, pf::Transform* FollewGbjParent);
    void SetCamera(pf::Transform* pose) { SetCamera(pose, nullptr); }
    void SetDistanceSpeed(float dis);
    void FollewRocket(pf::Transform* follewPos, pf::Transform* FollewGbjParent, bool isStopFollew);
    void DragCamera(bool isDrag, float angle, pf::Vector3 dir);
    void RotateCamera(pf::Vector3 dir);
    void SetLerpMoveTo(pf::Vector3 targetPos1, pf::Transform* parent, std::function<void()> action,
                       std::function<void()> action2 = nullptr);
    void SetLerpMoveTo(pf::Transform* targetPos, pf::Transform* parent, std::function<void()> action,
                       std::function<void()> action2 = nullptr, float unused = -1);
    void SetLinearMoveTo(pf::Vector3 targetPos1, pf::Transform* parent, std::function<void()> action);
    void SetLinearMoveTo(pf::Transform* targetPos, pf::Transform* parent, std::function<void()> action);
    void SetAbilityConduct(pf::Transform* targetPos, pf::Vector3 initPosition);
    void AgainSetTarget(pf::Transform* targetPos);
    void DragToMoveCameraDown(float x);
    void DragToMoveCameraUp(float x);
    bool IsDragMove() const { return isDragCamera; }
    pf::Vector3 getOverlookVector() const { return OverlookPos; }

    // The pose last reported ("start", "aim", "overlook", "ride", "watch", "ability"): driver event "camera".
    const std::string& pose() const { return pose_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SetMove(MoveMode mode, pf::Vector3 point, pf::Transform* rotationTarget, pf::Transform* lookAt,
                 std::function<void()> action);
    void StepMove(float dt);
    void StepAbility(float dt);
    void EndAbilityView();
    void ReadScope();
    void Report(const char* pose);

    std::string pose_;
    // The ability view keeps its own target so a height move cannot end it.
    pf::Handle<pf::Transform> abilityTarget_;
    pf::Vector3 abilityLook_;
};
