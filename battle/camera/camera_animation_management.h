// A scripted camera path: authored steps (moves, orbits, turns on the spot, plain events), each with a delay
// and events before and after it, played once on the object the player sits on. Time left over when a step
// ends flows into the next step in the same frame, so the path keeps its timing at any frame rate.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/ui/ui_event.h"

enum class MotionType { Move = 0, Rotate = 1, SelfRotate = 2, None = 3 };

// One step of a path; the player alone runs it.
struct CameraAction {
    MotionType motion = MotionType::Move;
    pf::Vector3 TrgetPoint;                    // Move: destination; Rotate: pivot
    pf::Quaternion Rotation = pf::Quaternion::identity();  // Move without look-at: rotation on arrival
    pf::Vector3 RotationAngle;
    float DelayTime = 0;
    float Speed = 10;          // Move: units per second; Rotate: degrees per second about world up
    pf::Vector3 RotateSpeed;   // SelfRotate: degrees per second about the object's own axes
    float ExecuteTime = 1;     // Rotate and SelfRotate: seconds, used up as the step runs
    bool IsLookAt = true;
    bool IsEnd = false;
    float EndTime = 0;         // frame time left over when the step ended
    float Movemagnitude = 0;
    pf::Quaternion InitRotation = pf::Quaternion::identity();
    bool BeforeExecution = false;
    bool AfterExecution = false;
    pf::UIEvent<> BeforeEvent;
    pf::UIEvent<> AfterEvent;

    void Init(pf::Transform* transform);
    void Run(pf::Transform* transform, float deltaTime);

private:
    void End();
};

// Scene files give a step as an object of its authored fields, e.g.
//   {"motion": "Move", "TrgetPoint": [0, 40, -20], "Speed": 12, "DelayTime": 0.5,
//    "AfterEvent": [{"target": "Canvas/Start", "component": "GameObject", "method": "SetActive", "arg": false}]}
template <>
struct pf::FieldTraits<CameraAction> {
    static bool Read(const Json& j, CameraAction& v, LoadContext& ctx, std::string& err);
    static Json Write(const CameraAction& v);
    static void Copy(const CameraAction& s, CameraAction& d, const CloneMap& m);
};

class CameraAnimationManagement : public pf::Component {
public:
    std::vector<CameraAction> cameraActions;  // finished steps leave its front
    int CameraActionsSelect = 0;
    bool IsRun = true;

    static inline pf::Handle<CameraAnimationManagement> Ins;  // the scene's path player

    // Reading answers whether the path plays; setting it true while false begins the path's first step.
    static bool IsPlay() { return isplay; }
    static void SetIsPlay(bool value);
    void Run(bool run) { IsRun = run; }

protected:
    void Awake() override;
    void Update() override;

private:
    static inline bool isplay = false;
    void Begin();   // Init of the first step, with its driver event
    void Report(const char* state, const CameraAction& a) const;
    int step_ = 0;  // steps finished so far: the index of the first step in the authored path
};
