// Level 1 played from start to finish through the real game, headless: the HUD's own lever and
// wheel take the ship along the route, it parks in "Front", and the complete screen pays out;
// the tripled payout comes only after a video watched to the end.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "frontend/LevelSelectionScript.h"
#include "level_ui/levelCompleteScript.h"
#include "platform/prefs/PrefStore.h"
#include "scenario/Autopilot.h"
#include "scenario/LevelRun.h"

namespace {

using scenario::Autopilot;
using scenario::Helm;
using scenario::LevelRun;

// Sails Level 1 once and follows the money from the medals to the saved balance. The test is one
// long sequence in which later steps rest on earlier figures: the balance and medal count are read
// before the ship moves, the payout is worked out at the complete screen, and both video cases are
// measured against them. MedalsLeft counts the tagged objects still in the scene, so medals taken
// are a difference of two counts.
int MedalsLeft(LevelRun& run) {
    return static_cast<int>(platform::GameObject::FindGameObjectsWithTag("Medal").size());
}

// The name "Close" alone could match a button elsewhere, so the root canvas is checked too. Null
// means that no such button is active, which the test uses to tell whether a video is showing.
platform::GameObject* AdCloseButton(LevelRun& run) {
    for (auto* button : run.engine().world().FindObjectsOfType<platform::Button>(false)) {
        if (button->gameObject().name() == "Close" && button->gameObject().transform().root().gameObject().name() == "AdSponsorCanvas") {
            return &button->gameObject();
        }
    }
    return nullptr;
}

TEST(Level1Play, DrivenAlongTheRouteItParksCompletesAndPays) {
    LevelRun run(1);
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.engine().ActiveSceneName(), "Level1");
    EXPECT_EQ(game::LevelSelectionScript::levelIndexNo, 1);
    run.Seconds(1);
    platform::PrefStore& prefs = run.engine().prefs();
    const int balanceBefore = prefs.GetInt("TotalCoins", 0);
    const int medalsAtStart = MedalsLeft(run);
    ASSERT_EQ(medalsAtStart, 3);
    const auto route = scenario::RoutePoints(run.engine());
    ASSERT_GE(route.size(), 2u) << "Level1 has no route markers";

    Helm helm(run);
    helm.TakeWheel();
    helm.SetLever(1);
    EXPECT_NEAR(run.engine().input().GetAxis("Vertical"), 1, 0.05) << "the lever at the top is full ahead";

    Autopilot pilot(run, helm);
    const platform::Vec3 berth = route.back();
    // Reads the ship's position afresh at each call, so the same lambda serves as the stop
    // condition for both legs.
    auto near = [&](float metres) { return scenario::FlatDistance(run.ship().transform().position(), berth) < metres; };
    ASSERT_TRUE(pilot.Follow(route, [&] { return near(70); }, 200)) << "the ship did not reach the harbour: " << run.Status();
    // On the lever's scale, where 0.5 is stop and 1 is full ahead, 0.62 is a throttle of 2 * 0.62
    // - 1 = 0.24.
    helm.SetLever(0.62f); // slow ahead for the approach
    // Game over ends this leg as well: if the ship parks before it is within 10 m, the next Follow
    // finds its condition already met.
    ASSERT_TRUE(pilot.Follow({berth}, [&] { return near(10) || run.hud().isGameOver; }, 60))
        << "the ship did not reach the berth: " << run.Status();
    run.Tap(*run.ButtonCalling("OnButtonClick", "stopBtn"));
    EXPECT_NEAR(run.engine().input().GetAxis("Vertical"), 0, 1e-4) << "the stop button sets the throttle to stop";
    // The pilot keeps steering for the berth while the ship coasts with the throttle at stop.
    ASSERT_TRUE(pilot.Follow({berth}, [&] { return run.hud().isGameOver; }, 30)) << "the level did not complete: " << run.Status();
    helm.ReleaseWheel();
    const double parkedAt = run.time();
    EXPECT_GT(run.hud().newValue, 0.2f) << "a full-throttle run should leave fuel to spare";

    ASSERT_TRUE(run.RunUntil([&] { return run.hud().levelCompleteScreen->activeSelf(); }, 5)) << run.Status();
    EXPECT_NEAR(run.time() - parkedAt, 3.0, 0.1) << "the complete screen comes 3 s after parking";

    // With 3 medals at the start and 1 left, 2 were taken and 200 coins are expected.
    const int medalsTaken = medalsAtStart - MedalsLeft(run);
    const int coins = run.hud().coins;
    EXPECT_EQ(coins, 100 * medalsTaken);
    EXPECT_GE(medalsTaken, 1) << "the route should pass the medals";
    const int payout = coins + run.hud().bonus_coins;

    run.Seconds(8); // stars, both counts and the buttons
    auto* screen = game::levelCompleteScript::instance.get();
    ASSERT_NE(screen, nullptr);
    int starsShown = 0;
    for (const auto& star : screen->stars) {
        // An empty star slot counts as not shown.
        starsShown += star && star->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(starsShown, game::levelCompleteScript::StarsFor(coins));
    EXPECT_EQ(prefs.GetInt("TotalCoins", 0), balanceBefore + payout);
    EXPECT_EQ(prefs.GetInt("TotalLevelUnlocked", 0), 1);
    EXPECT_EQ(screen->totalScoreText->text, std::to_string(payout));

    // A video closed early pays nothing and leaves the offer.
    platform::GameObject& x3 = screen->x3Button->gameObject();
    run.Tap(x3);
    platform::GameObject* close = AdCloseButton(run);
    ASSERT_NE(close, nullptr) << "pressing x3 should show the sponsor's video";
    run.Tap(*close);
    run.Seconds(1);
    EXPECT_EQ(prefs.GetInt("TotalCoins", 0), balanceBefore + payout);
    EXPECT_TRUE(x3.activeSelf());

    // Watched to the end: twice the payout more, the offer gone.
    run.Seconds(6); // the next video becomes ready
    run.Tap(x3);
    ASSERT_NE(AdCloseButton(run), nullptr);
    run.Seconds(12);
    // The button may or may not still be there once the video has run out, so it is tapped only if
    // found.
    if (platform::GameObject* done = AdCloseButton(run)) {
        run.Tap(*done);
    }
    run.Seconds(1);
    // The first payout is already in the balance and the video adds two more: a payout of 350
    // would raise it by 350 and then by 700, 1050 in all.
    EXPECT_EQ(prefs.GetInt("TotalCoins", 0), balanceBefore + 3 * payout);
    EXPECT_FALSE(x3.activeSelf()) << "the tripled payout is offered once";
    // The saved balance is checked first; the text on screen is given another 6 s to reach its
    // final figure.
    run.Seconds(6);
    EXPECT_EQ(screen->totalScoreText->text, std::to_string(3 * payout));
}

} // namespace
