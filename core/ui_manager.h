// Finds the camera that renders the scene's canvas "Canvas", for the UI point conversions.
#pragma once

#include "platform/camera.h"
#include "platform/handle.h"
#include "platform/object.h"

class UIManager : public pf::Component {
public:
    // The scene's UIManager (the last one created); none once it is destroyed.
    static UIManager* Instance() { return instance_.get(); }
    static UIManager* GetInstance() { return Instance(); }

    // None for an overlay canvas, or when the scene has no "Canvas".
    pf::Handle<pf::Camera> UICamera;

protected:
    void Awake() override { instance_ = this; }
    void Start() override;

private:
    static inline pf::Handle<UIManager> instance_;
};
