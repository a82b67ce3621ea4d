// A task root's tip text and shell count.
#pragma once

#include <string>

#include "platform/object.h"

class ConfigData : public pf::Component {
public:
    std::string LevelTip = "None";
    float LevelBulletNum = 10;
};
