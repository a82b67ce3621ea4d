// Components a developer drops into a scene while tuning: a frame-rate text, a slow-motion switch and two
// that do nothing. No game code refers to them.
#pragma once

#include <string>

#include "platform/handle.h"
#include "platform/object.h"

// Shows the mean frames per second over the last 0.1 s of game time, two decimals, three blanks and the
// target frame rate ("59.50   60"). Under a time scale the rate is scaled as well.
class DeltaFPS : public pf::Component {
public:
    pf::Handle<pf::GameObject> TextFps;

    void Init() { Reset(); }
    void Reset();
    const std::string& fps() const { return _Fps; }

protected:
    void Start() override;
    void Update() override;

private:
    float _UpdateInterval = 0.1f;
    float _Accum = 0;
    int _Frames = 0;
    float _Timeleft = 0;
    std::string _Fps;
};

class StatFps : public pf::Component {
public:
    float time = 0;

private:
    float fps = 0;
};

class SlowmoToggler : public pf::Component {
public:
    void Slowmo(bool slowmo);
};

class ClearData : public pf::Component {};
