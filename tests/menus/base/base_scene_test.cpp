#include <gtest/gtest.h>

#include "tests/menus/base/base_fixture.h"

class BaseScene : public BaseFixture {};

TEST_F(BaseScene, Explore) {
    pf::EventCapture ev;
    Open(4, 300, CamPos::Build);
    EXPECT_TRUE(Shown("Build"));
    EXPECT_FALSE(Shown("LabelUI"));
    Hold(30);
    Seconds(5);
    for (auto& e : ev.all())
        if (e["type"] != "pref" && e["type"] != "sound") std::cout << e.dump() << "\n";
}
