// Canvases: the roots of UI hierarchies. An overlay canvas's rectangle is the screen divided by its scale
// factor, and its world positions are screen pixels. A screen-space camera canvas sits planeDistance in front
// of its camera, scaled to fill the view (without a camera it acts as an overlay). A world-space canvas is an
// ordinary rectangle in the scene. A canvas under another canvas is an ordinary rectangle of its parent's.
#pragma once

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace pf {

class Camera;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera;
    float planeDistance = 100.0f;
    int sortingOrder = 0;               // root canvases: higher draws later, on top
    float scaleFactor = 1.0f;           // used when the object has no enabled CanvasScaler
    float referencePixelsPerUnit = 100.0f;

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The scaler's factor for the current screen, else scaleFactor.
    float effectiveScaleFactor() const;
    // The size of a screen-space canvas's rectangle in canvas units.
    Vector2 canvasSize() const;
    // The camera through which screen points are seen: none for an overlay (and a camera canvas without a
    // camera); a world canvas uses its camera, else the main camera.
    Camera* eventCamera() const;
    // Overlay, or a camera canvas without a live camera.
    bool actsAsOverlay() const;
    // Puts a screen-space root canvas's transform where its mode says; nothing for the others.
    void Place();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;  // constant pixel size
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 follows the width, 1 the height
    float referencePixelsPerUnit = 100.0f;
    float physicalUnitsPerInch = 96.0f;  // constant physical size: canvas units per inch

    float ScaleFactorFor(float screenWidth, float screenHeight) const;
};

// Fades, and switches off interaction and pointer hits for, a whole subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups above (and on) an object let its controls be used.
    static bool AllowsInteraction(const GameObject* go);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Optional: a canvas takes pointer hits unless it carries a disabled GraphicRaycaster.
class GraphicRaycaster : public Component {
public:
    bool ignoreReversedGraphics = true;
};

// Clips the graphics below it to its rectangle, for drawing and for pointer hits.
class RectMask2D : public Component {
protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// As RectMask2D (the clip is the rectangle of the mask's object); showMaskGraphic draws its own graphic.
class Mask : public Component {
public:
    bool showMaskGraphic = true;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace pf

PF_ENUM_NAMES(pf::Canvas::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
PF_ENUM_NAMES(pf::CanvasScaler::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize");
PF_ENUM_NAMES(pf::CanvasScaler::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink");
