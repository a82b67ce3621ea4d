// The out-of-ammo offer in a real level: its video button takes no second press while its video plays.
#include <gtest/gtest.h>

#include "battle/hud/ammo_view_ui.h"
#include "battle/hud/game_view_ui.h"
#include "platform/sdk/sdk_module.h"
#include "platform/ui/selectable.h"
#include "platform/input.h"
#include "platform/ui/ui_module.h"
#include "tests/battle/level_fixture.h"

namespace {

// Runs the offer from empty gun to video outcome, once with the reward and once without.
// videoButton looks the button up afresh on each call, so no pointer is kept across the Load that
// starts the next round, and it gives null when the object or its Button is missing.
class AmmoOffer : public LevelFixture {
protected:
    pf::Button* videoButton() const {
        pf::GameObject* b = engine->scene()->FindObject("BtnFree", true);
        return b ? b->GetComponent<pf::Button>() : nullptr;
    }
    // Presses by screen position through the input layer, so a covered or missing button fails
    // with the reason in `why`. Down and up get a frame each, so that the engine sees two separate
    // pointer changes.
    void Tap(const std::string& name) {
        pf::Vector2 at;
        std::string why;
        ASSERT_TRUE(pf::ui::ClickTarget(name, at, why)) << why;
        pf::Input::InjectPointerDown(at);
        Step(1);
        pf::Input::InjectPointerUp(at);
        Step(1);
    }
};

TEST_F(AmmoOffer, TheVideoButtonIsOffUntilTheOutcomeAndTwoPressesPayOnce) {
    for (const pf::VideoOutcome outcome : {pf::VideoOutcome::Watched, pf::VideoOutcome::Closed}) {
        // A fresh capture for each outcome keeps the expected video count at one per round.
        pf::EventCapture events;
        Load("Lv1", 1);
        pf::PublisherSdk::live()->settings.video = outcome;
        GameViewUI* hud = ViewManager::instance->gameViewUI.get();
        hud->BulletNumber = 0;
        ViewManager::instance->ShowAmmoView();
        Step(1);
        ASSERT_NE(videoButton(), nullptr);
        EXPECT_TRUE(videoButton()->interactable);
        Tap("BtnFree");
        EXPECT_TRUE(pf::PublisherSdk::live()->videoPending());
        EXPECT_FALSE(videoButton()->interactable);
        auto* offer = engine->scene()->FindObject("AmmoUI", true)->GetComponent<AmmoViewUI>();
        offer->ClickFree();   // a second press, however it comes
        offer->ClickClose();  // giving up waits for the outcome too
        Step(70);             // the video's second
        EXPECT_EQ(events.count("video"), 1);
        EXPECT_EQ(events.count("levelEnd"), 0);
        const bool watched = outcome == pf::VideoOutcome::Watched;
        // A watched video pays ten shells once: 0 becomes 10, where a second payment would show
        // 20. A closed one leaves 0. Either way the button comes back on.
        EXPECT_EQ(hud->BulletNumber, watched ? 10 : 0);
        EXPECT_TRUE(videoButton()->interactable);
    }
}

}  // namespace
