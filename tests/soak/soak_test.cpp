// The seeded random player on the real game: short runs here, hours-long ones through
// `make soak` (Soak.LongRunFromEnvironment, which runs only when SOAK_HOURS is set), and the
// checks it makes between steps tried on cases made to fail them.
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "soak/SoakChecks.h"
#include "soak/SoakPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using soak::MemoryTrend;
using soak::SoakPlayer;
using soak::SoakReport;
using soak::SoakSettings;

void ExpectNoFindings(const SoakReport& report) {
    for (const soak::Finding& f : report.findings) {
        ADD_FAILURE() << "seed " << report.seed << " step " << f.step << " (" << f.action << "): " << f.kind
                      << ": " << f.text << " (seen " << f.count << " times)";
    }
}

struct ShortRun {
    const char* name;
    uint64_t seed;
    int levelsUnlocked;
    double playedSeconds;
};

// Seeds whose first minute and a half leaves the front end for a level (in the debug build at
// least): a fresh install makes its way from the splash, a player with every level open goes
// through level selection and the loading screen.
const ShortRun kShortRuns[] = {
    {"fresh install", 13, -1, 90},
    {"fresh install, another game", 9, -1, 90},
    {"every level open", 1, 9, 90},
};

// Where a seed's game leads depends on the build too (the sanitized clang build takes other
// turns than the debug one), so the table as a whole must leave the front end, not each row.
TEST(Soak, ShortRandomPlayFindsNothingWrong) {
    size_t mostScenes = 0;
    for (const ShortRun& row : kShortRuns) {
        SCOPED_TRACE(row.name);
        SoakSettings settings;
        settings.seed = row.seed;
        settings.levelsUnlocked = row.levelsUnlocked;
        settings.playedSeconds = row.playedSeconds;
        const SoakReport report = SoakPlayer(settings).Run();
        std::printf("%s", report.Summary().c_str());
        EXPECT_GE(report.playedSeconds, row.playedSeconds);
        mostScenes = std::max(mostScenes, report.scenes.size());
        ExpectNoFindings(report);
    }
    EXPECT_GT(mostScenes, 2u) << "expected some game to get beyond the splash";
}

TEST(Soak, OneSeedPlaysOneGame) {
    SoakSettings settings;
    settings.seed = 5;
    settings.playedSeconds = 15;
    const SoakReport first = SoakPlayer(settings).Run();
    const SoakReport second = SoakPlayer(settings).Run();
    EXPECT_EQ(first.steps, second.steps);
    EXPECT_EQ(first.actions, second.actions) << "expected the same actions, got\n"
                                             << first.Summary() << "and\n"
                                             << second.Summary();
    EXPECT_DOUBLE_EQ(first.gameSeconds, second.gameSeconds);
}

TEST(SoakChecks, NonFiniteStateNamesTheObjectAndTheField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        void (*spoil)(platform::GameObject&, float, float);
        const char* expected;
    };
    const Row rows[] = {
        {"position",
         [](platform::GameObject& o, float n, float) {
             o.transform().SetLocalPosition({1, n, 2});
         },
         "Root/Spoilt: localPosition"},
        {"scale",
         [](platform::GameObject& o, float, float i) {
             o.transform().SetLocalScale({1, 1, i});
         },
         "Root/Spoilt: localScale"},
        {"rotation",
         [](platform::GameObject& o, float n, float) {
             o.transform().SetLocalRotation({n, 0, 0, 1});
         },
         "Root/Spoilt: localRotation"},
        {"a body at rest is fine",
         [](platform::GameObject& o, float, float) { o.AddComponent<platform::Rigidbody>(); }, ""},
        {"nothing", [](platform::GameObject&, float, float) {}, ""},
    };
    for (const Row& row : rows) {
        platform::Engine engine;
        platform::World& world = engine.world();
        platform::GameObject* root = world.Create("Root");
        platform::GameObject* spoilt = world.Create("Spoilt");
        spoilt->transform().SetParent(&root->transform());
        world.Create("Fine");
        row.spoil(*spoilt, nan, inf);
        const auto bad = soak::NonFiniteState(world);
        if (*row.expected == 0) {
            EXPECT_TRUE(bad.empty()) << row.name << ": expected nothing, got " << bad.front();
        } else {
            ASSERT_EQ(bad.size(), 1u) << row.name << ": expected one object";
            EXPECT_EQ(bad[0].rfind(row.expected, 0), 0u)
                << row.name << ": expected " << row.expected << "…, got " << bad[0];
        }
    }
}

TEST(SoakChecks, EveryErrorCountsWhateverItSays) {
    EXPECT_FALSE(soak::ExplainedByInput({platform::LogLevel::Error, ""}));
    EXPECT_FALSE(soak::ExplainedByInput({platform::LogLevel::Error, "anything at all"}));
    EXPECT_FALSE(soak::ExplainedByInput({platform::LogLevel::Warning, "a warning nobody listed"}));
}

TEST(SoakChecks, MemoryVerdictTellsAClimbFromASettledRun) {
    constexpr int64_t MiB = 1 << 20;
    struct Row {
        const char* name;
        int64_t (*bytesAt)(double minutes);
        size_t (*objectsAt)(int visit);
        size_t (*keptAt)(int visit); // templates and detached objects
        bool leaks;
    };
    const Row rows[] = {
        {"flat", [](double) { return 300 * MiB; }, [](int) { return size_t(500); },
         [](int) { return size_t(0); }, false},
        {"fills its caches early, then stays",
         [](double m) { return (m < 10 ? 200 + int64_t(m) * 10 : 300) * MiB; },
         [](int) { return size_t(500); }, [](int v) { return size_t(std::min(v, 20) * 40); }, false},
        {"wobbles within a few MiB", [](double m) { return (300 + int64_t(m) % 7) * MiB; },
         [](int v) { return size_t(500 + v % 3); }, [](int v) { return size_t(v % 5); }, false},
        {"climbs a MiB a minute", [](double m) { return (300 + int64_t(m)) * MiB; },
         [](int) { return size_t(500); }, [](int) { return size_t(0); }, true},
        {"keeps one more thing through scene loads from some time on", [](double) { return 300 * MiB; },
         [](int v) { return size_t(v < 50 ? 500 : 512); }, [](int) { return size_t(0); }, false},
        {"enters a scene with more objects each time", [](double) { return 300 * MiB; },
         [](int v) { return size_t(500 + v); }, [](int) { return size_t(0); }, true},
        {"keeps more and more templates", [](double) { return 300 * MiB; }, [](int) { return size_t(500); },
         [](int v) { return size_t(v * 10); }, true},
    };
    for (const Row& row : rows) {
        MemoryTrend trend;
        for (int visit = 0; visit < 120; ++visit) {
            const double minutes = visit;
            trend.Sample(minutes * 60, row.bytesAt(minutes), "Menu", row.objectsAt(visit),
                         400 + row.keptAt(visit));
        }
        const std::string verdict = trend.Verdict(10 * 60);
        EXPECT_EQ(!verdict.empty(), row.leaks) << row.name << ": got \"" << verdict << "\"";
    }
}

// `make soak` runs this in the release build: SOAK_HOURS of play (frames times the frame time),
// SEED, and LEVELS (levels already open; unset for a fresh install).
TEST(Soak, LongRunFromEnvironment) {
    const char* hours = std::getenv("SOAK_HOURS");
    if (!hours) {
        GTEST_SKIP() << "set SOAK_HOURS (and SEED) to run the long soak; see tests/soak/README.md";
    }
    SoakSettings settings;
    settings.playedSeconds = std::atof(hours) * 3600;
    settings.seed = std::getenv("SEED") ? std::strtoull(std::getenv("SEED"), nullptr, 10) : 1;
    settings.levelsUnlocked = std::getenv("LEVELS") ? std::atoi(std::getenv("LEVELS")) : -1;
    settings.warmUpSeconds = std::min(600.0, settings.playedSeconds / 4);
    settings.progressEvery = 600;
    settings.trace = std::getenv("SOAK_TRACE") != nullptr;
    const SoakReport report = SoakPlayer(settings).Run();
    std::printf("%s", report.Summary().c_str());
    ExpectNoFindings(report);
}

} // namespace
