// A seeded random player for soak runs: it plays the real game headless through its real flow
// (taps anywhere, presses on the visible widgets, drags of the wheel and the lever, keys held
// for a while, idle waits, now and then a proper voyage through a level or a jump straight to
// any scene of the build) and checks after every step that nothing went wrong. The same seed
// plays the same game, so a finding names the seed and the step that shows it.
//
//   soak::SoakSettings settings;
//   settings.seed = 7;
//   settings.playedSeconds = 60;
//   const soak::SoakReport report = soak::SoakPlayer(settings).Run();
//   EXPECT_TRUE(report.findings.empty()) << report.Summary();
#pragma once

#include "soak/SoakChecks.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace soak {

struct SoakSettings {
    uint64_t seed = 1;
    // Frames times the frame time: how long the player plays, paused stretches included.
    double playedSeconds = 60;
    // Levels already unlocked before the first launch; -1 for a fresh install.
    int levelsUnlocked = -1;
    // Memory is judged only after this much play (caches and pools fill first).
    double warmUpSeconds = 600;
    // Log lines also go to stderr as they happen.
    bool echoLog = false;
    // Each step on stderr as it starts, with the time scale.
    bool trace = false;
    // Progress lines on stdout every so many played seconds (0: none).
    double progressEvery = 0;
};

struct Finding {
    std::string kind; // "non-finite", "log", "memory", "stuck", "stopped"
    std::string text;
    uint64_t step = 0;  // the first step that showed it
    double played = 0;  // played seconds then
    std::string action; // what that step did
    int count = 1;      // steps that showed the same thing
};

struct SceneStats {
    int visits = 0;
    double playedSeconds = 0;
    double gameSeconds = 0;
};

struct SoakReport {
    uint64_t seed = 0;
    uint64_t steps = 0;
    double playedSeconds = 0;
    double gameSeconds = 0;
    int launches = 0;
    std::map<std::string, SceneStats> scenes;
    // "Menu > ShipSelection": scene changes of the game's own flow (a retry is "Level2 > Level2").
    std::map<std::string, int> moves;
    std::map<std::string, int> actions;
    int64_t peakResidentBytes = 0;
    std::string memoryProfile;
    std::vector<Finding> findings;

    std::string Summary() const;
};

class SoakPlayer {
public:
    explicit SoakPlayer(SoakSettings settings) : settings_(std::move(settings)) {}
    SoakReport Run();

private:
    SoakSettings settings_;
};

// Every scene of the build, from the content folder's scene files.
std::vector<std::string> SceneNames();

} // namespace soak
