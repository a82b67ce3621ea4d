// Point conversions between world space, screen pixels (origin bottom-left) and the UI canvas. The world and
// screen forms use the main camera at the moment of the call; the UI forms the camera of UIManager.
#pragma once

#include "platform/math.h"

namespace pf {
class RectTransform;
}

class PositionConvert {
public:
    // The depth is dropped, so a point behind the camera comes out mirrored.
    static pf::Vector2 WorldPointToScreenPoint(pf::Vector3 worldPoint);
    // depth: distance along the camera's view axis.
    static pf::Vector3 ScreenPointToWorldPoint(pf::Vector2 screenPoint, float depth);
    // Without a UI camera (an overlay canvas) the element's position already is a screen position.
    static pf::Vector2 UIPointToScreenPoint(pf::Vector3 worldPoint);
    // Where the ray through the screen point meets the rectangle's plane; (0, 0, 0) when it does not.
    static pf::Vector3 ScreenPointToUIPoint(const pf::RectTransform* rt, pf::Vector2 screenPoint);
    // The same in the rectangle's local coordinates; (0, 0) when the ray misses.
    static pf::Vector2 ScreenPointToUILocalPoint(const pf::RectTransform* parentRT, pf::Vector2 screenPoint);
};
