// Plays an animator state through the scene's AnimatorManager, which runs the completion after the state's
// length times the factor. No animator: nothing plays and the completion never runs. A scene without the
// manager plays the state and completes at once, so a level authored without it still fires.
#pragma once

#include <functional>
#include <string>

#include "platform/animator.h"

void PlayAnimState(pf::Animator* animator, const std::string& state, std::function<void()> done = nullptr,
                   float factor = 1.0f);
