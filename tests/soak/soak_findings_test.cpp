// Faults the soak player turned up, each pinned in the shortest play that shows it.
#include "level_ui/HelpManager.h"
#include "level_ui/IngameUiManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/log/Log.h"
#include "scenario/LevelRun.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Problems() {
    std::string out;
    for (const platform::LogLine& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

// The tutorial's SKIP calls HideFaded with an empty name, which clears whichever step is up;
// an empty text argument is still an argument, so the press must reach it.
TEST(SoakFindings, TutorialSkipClearsTheStepAndSetsTheGameGoing) {
    scenario::LevelRun run(1);
    ASSERT_TRUE(run.started());
    auto* help = game::HelpManager::instance.get();
    ASSERT_NE(help, nullptr) << "Level1's HUD brings the tutorial overlay";
    help->showTutorial("camera");
    run.Frames(1);
    ASSERT_FLOAT_EQ(run.engine().time().timeScale, 0.1f) << "a tutorial step slows the game while it is read";
    Problems();

    EXPECT_TRUE(run.Click("HUD/HelpManager/Skip"));
    run.Frames(1);
    EXPECT_FLOAT_EQ(run.engine().time().timeScale, 1) << "expected SKIP to set the game going again";
    EXPECT_EQ(Problems(), "");
}

// The end screens can be up while the HUD's slow-down still holds the game at a hundredth of
// its speed (pressed before the end, or on the slow button beside the screen). Leaving for
// another scene must set the game going again: the front end left at 0.01 took minutes for
// each fade and the loading screen the best part of ten.
TEST(SoakFindings, LeavingAnEndScreenInSlowMotionRunsTheNextSceneAtFullSpeed) {
    struct Row {
        bool complete;
        const char* button;
        const char* scene;
    };
    const Row rows[] = {
        {false, "HUD/LevelFailed/Panel/Home", "Menu"},
        {false, "HUD/LevelFailed/Panel/Retry", "Level1"},
        {false, "HUD/LevelFailed/Panel/Next", "ShipSelection"},
        {true, "HUD/LevelComplete/Panel/Home", "Menu"},
        {true, "HUD/LevelComplete/Panel/Retry", "Level1"},
        {true, "HUD/LevelComplete/Panel/Next", "Level2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        scenario::LevelRun run(1);
        ASSERT_TRUE(run.started());
        if (row.complete) {
            run.hud().isGameOver = true;
            run.Find("HUD/LevelComplete")->SetActive(true);
        } else {
            run.hud().newValue = 0;
        }
        run.Seconds(6);
        run.hud().OnPause();
        run.Frames(1);
        ASSERT_FLOAT_EQ(run.engine().time().timeScale, 0.01f);
        EXPECT_TRUE(run.Click(row.button));
        run.Frames(2);
        EXPECT_EQ(run.Scene(), row.scene);
        EXPECT_FLOAT_EQ(run.engine().time().timeScale, 1)
            << "expected " << row.scene << " at full speed, got time scale " << run.engine().time().timeScale;
    }
}

// The headless host records every sound event for whoever asks; a run that never asks (a
// plain `--headless` run, a driver session that never sends "sounds") grew by every pitch
// change of a ship's engine, some twenty a second, for as long as it ran.
TEST(SoakFindings, AnUntakenSoundRecordStaysBoundedAndKeepsTheLatest) {
    platform::RecordingBackend recording;
    auto clip = platform::AudioClip::FromSamples("hum", 1000, 1, std::vector<int16_t>(1000));
    platform::VoiceParams params;
    params.loop = true;
    recording.Advance(0, 0);
    recording.Start(1, clip, {}, params);
    constexpr int kChanges = 100000; // an engine's pitch through well over an hour of a level
    for (int i = 1; i <= kChanges; ++i) {
        params.pitch = 1 + float(i) * 1e-5f;
        recording.Update(1, params);
    }
    const std::vector<platform::AudioEvent> events = recording.TakeEvents();
    EXPECT_LE(events.size(), platform::RecordingBackend::kMaxKeptEvents)
        << "expected the record bounded, got " << events.size() << " events";
    ASSERT_FALSE(events.empty());
    EXPECT_FLOAT_EQ(events.back().params.pitch, params.pitch) << "expected the latest change kept";
    EXPECT_TRUE(recording.TakeEvents().empty());
}

} // namespace
