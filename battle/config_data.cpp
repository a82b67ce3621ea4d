/*
 * Registers both settings by name; their defaults stand in the header.
 */
#include "battle/config_data.h"

#include "platform/registry.h"

PF_COMPONENT(ConfigData) {
    r.Field("LevelTip", &ConfigData::LevelTip);
    r.Field("LevelBulletNum", &ConfigData::LevelBulletNum);
}
