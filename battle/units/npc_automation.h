// An ambient walker without a navigation mesh: moves straight from way point to way point in a loop, with
// walk or run animations, in every game state.
#pragma once

#include <string>
#include <vector>

#include "battle/units/unit_types.h"
#include "platform/animator.h"
#include "platform/object.h"

class NpcAutomation : public pf::Component {
public:
    std::vector<pf::Handle<pf::GameObject>> Paths;
    pf::Handle<pf::Animator> animator;
    std::vector<std::string> animNames;
    std::string AniState = "None";
    AIState aiState = AIState::Idle;
    pf::Handle<pf::GameObject> PathParent;
    bool isMove = true;
    float MoveSpeed = 10;
    std::string AniNameIdle = "Idle";
    std::string AniNameMove = "Move";
    std::string AniNameRun = "Run";

    void SetPathParent(pf::GameObject* path);
    int pathIndex() const { return PathIndex; }

protected:
    void Start() override;
    void Update() override;

private:
    void PlayAnimation(const std::string& name, const std::string& state);
    void MoveStep(float dt);
    pf::Handle<pf::GameObject> target;
    int PathIndex = 0;
};
