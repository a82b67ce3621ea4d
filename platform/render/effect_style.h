// How an effect object looks in a window: an explosion's fireball, sparks, debris, smoke and scorch mark, a
// muzzle flash (with its puff of smoke), a splash, plain smoke, or the smoke trail behind a flying shell. Headless it only exists; the window animates it by its age in game time.
//
//   {"type": "EffectStyle", "kind": "Explosion", "size": 3}
#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace pf {

class EffectStyle : public Component {
public:
    enum class Kind { Explosion, Flash, Smoke, Splash, Trail };
    Kind kind = Kind::Smoke;
    Color color{1.0f, 0.85f, 0.4f, 1.0f};  // the flash; smoke is grey
    float size = 2.0f;                      // world units across at its largest
    float duration = 1.5f;                  // seconds of game time it shows; a trail's smoke lasts this long
    bool crater = true;                     // explosions leave a dark mark on the ground
    bool smoke = false;                     // a flash that leaves a puff of smoke (a gun's muzzle)

    // Game seconds since it was made.
    float age() const;

protected:
    void Awake() override;

private:
    float born_ = 0.0f;
};

}  // namespace pf

PF_ENUM_NAMES(pf::EffectStyle::Kind, "Explosion", "Flash", "Smoke", "Splash", "Trail");
