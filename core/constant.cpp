/*
 * Creates the single Constant on first use, filling its tables in the constructor, and can drop it
 * again. References from Instance() dangle after a reset.
 */
#include "core/constant.h"

namespace {
std::unique_ptr<Constant>& Slot() {
    static std::unique_ptr<Constant> instance;
    return instance;
}
}  // namespace

Constant& Constant::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new Constant());
    return *slot;
}

void Constant::ResetForTests() {
    Slot().reset();
    // Static fields outlive the record, so they are set back by hand; these values must match the
    // initializers in the header.
    CamPositionRotation = CamPos::Start;
    AddBulletDamage = 1;
    BulletLetter = {0.54f, 1.9499999f, -0.1f, -0.9f};
    ShowSkillLevel = 4;
    OnOFfCameraScale = false;
    CameraScaleInfo = {30, 0.5f, 0.05f};
}

Constant::Constant() { BuildTables(); }

void Constant::GatherWeaponAttributes() {
    // Rebuilt rather than appended, so a second call cannot shift the positions off the weapon ids.
    AllWeaponAttribute.clear();
    // The order is the weapon id: WeaponAttribute_1 lands at position 0. These are copies, so
    // later edits to the fields need another call.
    for (const auto* steps : {&WeaponAttribute_1, &WeaponAttribute_2, &WeaponAttribute_3, &WeaponAttribute_4,
                              &WeaponAttribute_5, &WeaponAttribute_6, &WeaponAttribute_7, &WeaponAttribute_8,
                              &WeaponAttribute_9, &WeaponAttribute_10})
        AllWeaponAttribute.push_back(*steps);
}
