// The captain's opening and arrival speeches as the player meets them: the beep, the subtitle
// pop-up, the voice clip and the lines, 4 s each, on a timeline of game time, and what is left
// out when the sound manager, the game manager or the level's record is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "level_ui/LevelTestSupport.h"

namespace {

using leveltest::LevelOptions;
using leveltest::LevelParts;
using leveltest::LevelScene;

struct Event {
    std::string what;
    double at; // game seconds after the speech began
};

std::string Describe(const std::vector<Event>& events) {
    std::ostringstream out;
    for (const Event& e : events) {
        out << "  " << e.what << " @" << e.at << "\n";
    }
    return out.str();
}

// Watches the level frame by frame: voice plays (the level's music and sea left out), changes
// of the subtitle, and the pop-up's triggers in the frame they are fired.
class SpeechWatch {
public:
    SpeechWatch(LevelScene& level, double origin) : level_(level), origin_(origin) {
        text_ = level.parts.subtitle->text;
    }
    void RunUntil(double seconds) {
        while (level_.Now() < origin_ + seconds - 1e-9) {
            level_.engine.Frame(1.0 / 60);
            Look();
        }
    }
    std::vector<Event> events;

private:
    void Look() {
        for (const auto& play : level_.TakePlays()) {
            if (play.label.clip != "INGAMEBG" && play.label.clip != "SEASOUNDEFFECT") {
                events.push_back({"play " + play.label.clip, play.gameTime - origin_});
            }
        }
        const double now = level_.Now() - origin_;
        if (level_.parts.subtitle->text != text_) {
            text_ = level_.parts.subtitle->text;
            events.push_back({"text \"" + text_ + "\"", now});
        }
        for (const char* trigger : {"down", "up"}) {
            if (level_.parts.popUp->IsTriggerSet(trigger)) {
                events.push_back({trigger, now});
            }
        }
    }
    LevelScene& level_;
    double origin_;
    std::string text_;
};

struct SpeechCase {
    const char* what;
    LevelOptions options;
    bool arrival; // the arrival speech, started once the opening one is over
    std::vector<Event> expected;
    const char* logged = ""; // a part of the one problem expected, "" for none
};

LevelOptions With(void (*change)(LevelOptions&)) {
    LevelOptions o;
    change(o);
    return o;
}

const std::vector<SpeechCase>& Cases() {
    static const std::vector<SpeechCase> cases = {
        {"the opening speech",
         {},
         false,
         {{"play BEEPSOUND", 1},
          {"down", 3},
          {"play CaptainOpening1", 4},
          {"text \"Welcome aboard.\"", 4},
          {"text \"Mind the buoys.\"", 8},
          {"text \"\"", 12},
          {"up", 12}}},
        {"the arrival speech",
         {},
         true,
         {{"down", 3},
          {"play CaptainArrival1", 4},
          {"text \"We made it.\"", 4},
          {"text \"\"", 8},
          {"up", 8}}},
        {"a record without lines never slides the pop-up away",
         With([](LevelOptions& o) {
             o.speeches = {{{}, {}}};
         }),
         false,
         {{"play BEEPSOUND", 1}, {"down", 3}, {"play CaptainOpening1", 4}}},
        {"a level beyond the records plays its clip only",
         With([](LevelOptions& o) { o.levelIndexNo = 3; }),
         false,
         {{"play BEEPSOUND", 1}, {"down", 3}, {"play CaptainOpening3", 4}}},
        {"the subtitles run without a sound manager",
         With([](LevelOptions& o) { o.soundManager = false; }),
         false,
         {{"down", 3},
          {"text \"Welcome aboard.\"", 4},
          {"text \"Mind the buoys.\"", 8},
          {"text \"\"", 12},
          {"up", 12}}},
        {"no lines without a game manager",
         With([](LevelOptions& o) { o.gameManager = false; }),
         false,
         {{"play BEEPSOUND", 1}, {"down", 3}, {"play CaptainOpening1", 4}}},
        {"a longer pause before the pop-up",
         With([](LevelOptions& o) {
             o.captainVoiceTiming = 5;
             o.speeches = {{{"Only line."}, {}}};
         }),
         false,
         {{"play BEEPSOUND", 1},
          {"down", 6},
          {"play CaptainOpening1", 7},
          {"text \"Only line.\"", 7},
          {"text \"\"", 11},
          {"up", 11}}},
        {"no level chosen: no clip and no record",
         With([](LevelOptions& o) { o.levelIndexNo = 0; }),
         false,
         {{"play BEEPSOUND", 1}, {"down", 3}},
         "speech -1"},
    };
    return cases;
}

TEST(HudSpeech, TheCaptainsSpeechesFollowTheirTimeline) {
    for (const SpeechCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        LevelScene level;
        LevelParts& parts = level.Build(c.options);
        parts.subtitle->text = "(as the scene has it)";
        level.engine.Frame(1.0 / 60); // the first frame starts the opening speech
        double origin = level.Now();
        if (c.arrival) {
            level.RunFor(20);
            level.TakePlays();
            origin = level.Now();
            parts.hud->StartCoroutine("playCaptainsArrivalVoice", 0);
        }
        SpeechWatch watch(level, origin);
        watch.RunUntil(25);

        const auto& got = watch.events;
        bool same = got.size() == c.expected.size();
        for (size_t i = 0; same && i < got.size(); ++i) {
            // A wait ends in the first frame at or after its time: a frame late at most per wait.
            same = got[i].what == c.expected[i].what && std::fabs(got[i].at - c.expected[i].at) < 0.12;
        }
        EXPECT_TRUE(same) << "expected:\n" << Describe(c.expected) << "got:\n" << Describe(got);
        const std::string problems = leveltest::ProblemsText();
        if (*c.logged) {
            EXPECT_NE(problems.find(c.logged), std::string::npos) << "got: " << problems;
        } else {
            EXPECT_EQ(problems, "");
        }
    }
}

TEST(HudSpeech, WaitsStretchWithTheTimeScale) {
    LevelScene level;
    LevelParts& parts = level.Build();
    level.engine.Frame(1.0 / 60);
    platform::Time::SetTimeScale(0.1f);
    for (int i = 0; i < 60 * 5; ++i) { // five real seconds: half a second of game time
        level.engine.Frame(1.0 / 60);
    }
    EXPECT_EQ(level.CountPlays("BEEPSOUND"), 0) << "the beep comes after a second of game time";
    for (int i = 0; i < 60 * 6; ++i) {
        level.engine.Frame(1.0 / 60);
    }
    EXPECT_EQ(level.CountPlays("BEEPSOUND"), 1);
    EXPECT_EQ(parts.popUp->CurrentState(), "Hidden");
}

} // namespace
