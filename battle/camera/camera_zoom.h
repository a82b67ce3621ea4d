// A keyboard aid for the battle camera: while the aim area shows, W sends the camera down to MinHeight and S
// back up to MaxHeight.
#pragma once

#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "platform/handle.h"
#include "platform/object.h"

class CameraZoom : public pf::Component {
public:
    float MinHeight = 20;
    float MaxHeight = 60;
    float Speed = 10;  // units per second
    pf::Handle<CameraControl> cameraControl;
    // 1 lowers, 0 raises, anything else holds. It holds until a key is pressed: a phone has no keys, and
    // climbing on its own would fight the HUD's height moves for ever.
    int MoveType = -1;
    pf::Handle<GameViewUI> gameui;

protected:
    void Start() override;
    void Update() override;
};
