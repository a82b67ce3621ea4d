// The stage's first-person camera and the screen-wide drag area that turns it (and tells the gun to fire).
// Steps: 0 look (drag and shake), 1 follow a mount, 2 move to a pose, 3 wait for the reset.
#pragma once

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/pointer.h"

class RewardDragUI : public pf::Component,
                     public pf::IPointerDownHandler,
                     public pf::IPointerUpHandler,
                     public pf::IDragHandler {
public:
    static inline pf::Handle<RewardDragUI> Instante;
    bool isDrag = false;
    pf::Vector2 DeltaPos;  // the last drag movement in pixels, used once by the camera

    void OnPointerDown(const pf::PointerEventData& e) override;
    void OnPointerUp(const pf::PointerEventData& e) override;
    void OnDrag(const pf::PointerEventData& e) override;

protected:
    void Awake() override { Instante = this; }
};

class RewardCameraCtr : public pf::Component {
public:
    static constexpr float kResetDelay = 2.0f;
    static constexpr float kMinFollowHeight = 2.0f;

    // The payload of "SwitchCamera".
    struct CameraData {
        int Stpe = 0;
        pf::Handle<pf::GameObject> trget;
        float time = 0;  // the move of step 2
    };

    pf::Vector2 RotateLimit{20, 80};  // x: pitch either way, y: yaw either way (degrees)
    float ScreenSensitivity = 1;
    pf::Vector3 InitAngle;
    pf::Vector2 Angle;  // x yaw, y pitch offsets
    int Stpe = 0;
    pf::Vector3 InitPos;
    pf::Quaternion InitRot;
    pf::Handle<pf::GameObject> MoveTrget;
    float ShakeStrength = 0.8f;
    pf::Handle<pf::GameObject> weapon;
    bool isShake = false;
    float currentShakeValue = 1;
    pf::Vector3 Shake;

    void SwitchCamera(const CameraData& data);
    void BeginShake();
    void ShakeUpdate();
    // Back to the starting pose in step 0, and the HUD re-armed.
    void ResetCamera();

protected:
    void Start() override;
    void Update() override;

private:
    void ShowWeapon(bool on);
    void EmitStep() const;
};
