// The loading scene's controller: starts the remote A-B handshake, and enters the game itself with the
// built-in variant when no answer has come after 15 seconds of game time.
#pragma once

#include "platform/object.h"

class LoadCtr : public pf::Component {
public:
    // The game has been entered in this launch (by the fallback or by the remote answer); never cleared.
    static inline bool isEnterGame = false;

    // The base scene of the current base once "Level" is past the first levels, otherwise "Lv" + level.
    static void EnterGame();

protected:
    void Start() override;
    void Update() override;

private:
    float loadTime = 0;
};
