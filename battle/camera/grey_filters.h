// The switchable grey view (on a camera) and the grey hit flash (on a drawn object).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/material.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace pf {
class Light;
class MeshRenderer;
}  // namespace pf
class ObjFilterGray;
class TweenValue;

// COLOR passes the image through; GRAY draws it through "Material/Camera", puts the sun out and has every
// registered object drawn in its own grey.
class CameraFilterGray : public pf::Component {
public:
    enum class FilterType { COLOR, GRAY };

    std::shared_ptr<pf::Material> material;
    FilterType filterType = FilterType::COLOR;
    pf::Handle<pf::Light> DirectionalLight;
    float Intensity = 1.0f;
    std::vector<pf::Handle<ObjFilterGray>> objFilterGrays;

    void InitData();
    // The mode's pass for the frame about to be drawn.
    void ApplyPass();
    void Remove(const ObjFilterGray* obj);
    // After the other late steps, just before the frame is drawn.
    int executionOrder() const override { return 1000; }

protected:
    void LateUpdate() override { ApplyPass(); }
    void OnDestroy() override;
};

class ObjFilterGray : public pf::Component {
public:
    std::string shader = "Hidden/Gray";
    std::shared_ptr<pf::Material> material;
    std::shared_ptr<pf::Material> Graymaterial;
    float Intensity = 1.5f;
    pf::Handle<pf::MeshRenderer> meshrender;

    void SetGray();
    void SetColor();
    // A grey flash from `from` to `to` over `time` game seconds; one at a time. The renderer stays grey after.
    void Tween(float time, float from, float to, std::function<void()> callback = nullptr);
    // Stops a running flash where it stands, without its callback.
    void Clear();
    bool flashing() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SetIntensity(float v);
    pf::Handle<TweenValue> tween_;
    // The filter this object joined: it leaves that one, whichever camera is main by then.
    pf::Handle<CameraFilterGray> joined_;
};

PF_ENUM_NAMES(CameraFilterGray::FilterType, "COLOR", "GRAY");
