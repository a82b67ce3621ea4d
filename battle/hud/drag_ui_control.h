// The HUD's drag area: a one-finger joystick that pans (or orbits) the battle camera, times a held press
// so its release can fire, and closes the aim markers in while held. RulerCtr is the zoom ruler's handle.
#pragma once

#include <functional>
#include <string>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/pointer.h"

class GameViewUI;

// The names are registered in the .cpp as a list in this order, so a new state needs its name at
// the same place there.
enum class DragState { Move = 0, Rotate = 1 };

class DragUIControl : public pf::Component,
                      public pf::IDragHandler,
                      public pf::IPointerDownHandler,
                      public pf::IPointerUpHandler {
public:
    // Shared by all drag areas and called on each press, even one ignored because a drag is
    // running. It may be empty.
    static inline std::function<void()> PointerDownCall;

    DragState dragState = DragState::Move;
    bool isDrag = false;
    pf::Vector2 InitDownPos;
    // Where the last pointer event was; OnDrag takes the rotation step from it.
    pf::Vector2 CurMovePos;
    // Offset from the press in units of radius, never longer than 1; zero when no drag is running.
    pf::Vector3 MoveDirction;
    pf::Vector3 RotateDirction;
    int eventId = 0;
    // Finger travel, in pixels, that gives a full-speed pan. It is a divisor, so it must not be
    // zero.
    float radius = 300;
    pf::Vector3 offset;
    float mouseSensitivity = 1;
    pf::Handle<GameViewUI> gameViewUI;
    int lvl = 1;
    // Seconds a press must exceed for its release to fire.
    float DownTimelimit = 0.25f;
    float DownTime = 0;
    float scaleRatio = 2;
    float InitScale = 1;
    float ScaleSize = 0.9f;
    float PositionV = 114.5f;
    float moveValue = 6.5f;
    // Despite the names, these are the markers' current places, which move during a hold. The Min
    // values below are where they stop.
    float leftMaxVx = -94.5f, rightMaxVx = 94.5f, upMaxVy = 94.5f, downMaxVy = -94.5f;
    float leftMinVx = -94.5f, rightMinVx = 94.5f, upMinVy = 94.5f, downMinVy = -94.5f;
    // Set once the level 1 start has been reported.
    bool isReport = false;

    // Pointer events of the area, in screen pixels.
    void OnDrag(pf::Vector2 position);
    void OnPointerDown(pf::Vector2 position);
    void OnPointerUp(pf::Vector2 position);
    void OnDrag(const pf::PointerEventData& e) override { OnDrag(e.position); }
    void OnPointerDown(const pf::PointerEventData& e) override { OnPointerDown(e.position); }
    void OnPointerUp(const pf::PointerEventData& e) override { OnPointerUp(e.position); }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // Only resets the stored values; PlaceMarkers must follow to move the markers on screen.
    void RestMarkers();
    void PlaceMarkers();
};

// The handle's local y, from -150 to 150, is the zoom setting; the label is worked out from it.
class RulerCtr : public pf::Component,
                 public pf::IDragHandler,
                 public pf::IPointerDownHandler,
                 public pf::IPointerUpHandler {
public:
    bool isDown = false;
    pf::Vector2 InitDownPos;
    pf::Vector2 CurDownPos;
    // The handle's local position when the press began, from which the whole drag is measured.
    pf::Vector3 StartPos;
    pf::Vector3 MoveDirction;
    pf::Handle<pf::GameObject> Img;
    pf::Handle<pf::GameObject> txt;
    // Size of the last camera step, without its direction.
    float AddValue = 6;
    float StratValue = 0;
    std::string MoveRotation = "None";

    void OnDrag(pf::Vector2 position);
    void OnPointerDown(pf::Vector2 position);
    void OnPointerUp(pf::Vector2 position);
    void OnDrag(const pf::PointerEventData& e) override { OnDrag(e.position); }
    void OnPointerDown(const pf::PointerEventData& e) override { OnPointerDown(e.position); }
    void OnPointerUp(const pf::PointerEventData& e) override { OnPointerUp(e.position); }
    // floor((y + 150) / 12 * 0.2 * 10) / 10 + 1 with one decimal: "x1.0" .. "x6.0".
    static std::string Label(float y);

protected:
    void Start() override;
};
