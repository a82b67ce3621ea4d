// The HUD's templates in the real assets folder build, and their references land on the right objects.
#include <gtest/gtest.h>

#include "battle/hud/drag_ui_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/hud/hp_ui.h"
#include "battle/hud/hud_util.h"
#include "platform/engine.h"
#include "platform/resources.h"

// Reads the prototypes straight from the templates, without placing them in a scene. A reference
// counts as good when its handle is alive and the object it names carries the expected component.
TEST(HudAssets, TemplatesBuildWithTheirReferences) {
    pf::Engine engine;
    // EXPECT rather than ASSERT, so one run names every template in the list that does not load.
    for (const char* path : {"UI/HpUI", "UI/Arrow", "UI/BoomObj", "UI/Time", "UI/Hostage", "UI/HostageTip",
                             "UI/StartTip", "UI/AmmoUI", "UI/GameView"})
        EXPECT_NE(pf::Resources::LoadTemplate(path), nullptr) << path;

    const pf::Template* game = pf::Resources::LoadTemplate("UI/GameView");
    ASSERT_NE(game, nullptr);
    const GameViewUI* hud = game->prototype()->GetComponent<GameViewUI>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->AimCtr.alive());
    EXPECT_NE(hud->AimCtr->GetComponent<DragUIControl>(), nullptr);
    ASSERT_TRUE(hud->AimRight.alive());
    const pf::RectTransform* right = pf::RectTransform::Find(hud->AimRight->gameObject());
    ASSERT_NE(right, nullptr);
    // The resting offset of the right marker. The HUD tests measure its closing from the same
    // 114.5 and expect it back there after release.
    EXPECT_FLOAT_EQ(right->anchoredPosition().x, 114.5f);
    ASSERT_TRUE(hud->BulletNumText.alive());
    EXPECT_NE(hud->BulletNumText->GetComponent<pf::Text>(), nullptr);
    // With this flag set in the asset, letting go of a long press fires. The code-built HUD tests
    // that need it set it themselves.
    EXPECT_TRUE(hud->isDelayShoot);

    const HpUI* bar = pf::Resources::LoadTemplate("UI/HpUI")->prototype()->GetComponent<HpUI>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->greenPro.alive());
    // A sprite reference is checked by its path, since a non-null one could still be the wrong
    // picture.
    ASSERT_NE(bar->redSp, nullptr);
    EXPECT_EQ(bar->redSp->path, "UI/hp_red");
    const Arrow* arrow = pf::Resources::LoadTemplate("UI/Arrow")->prototype()->GetComponent<Arrow>();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->arrow.alive());
}
