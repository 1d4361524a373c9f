// The garage's handling figures of the nine ships, measured through the real engine on a calm
// sea without obstacles (waves as gentle as Level1's) and compared with
// content/ship_figures.json, which the garage draws its bars from:
//   topSpeed          m/s, full throttle (axis "Vertical" 1) held until the speed stops growing
//   timeTo90          s from rest to 90 % of that speed
//   stoppingDistance  m run from top speed once the throttle is cut to 0, until the ship stands
//   turningCircle     m across the steady circle at full throttle with the wheel at full lock
//
// After retuning a ship, rewrite the numbers (names and lines are kept) with
//   TIDEWAY_UPDATE_SHIP_FIGURES=1 build/ships/tideway_tests --gtest_filter='ShipFigures*'
// The cases run in parallel under ctest; each rewrites only its own entry, under a file lock.
#include "app/App.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/water/Ocean.h"
#include "ship/HullGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

using ordered_json = nlohmann::ordered_json;

constexpr int kShipCount = 9;
constexpr double kStep = 0.02; // one physics step a frame
constexpr float kTolerance = 0.05f;
const std::string kFiguresPath = std::string(TIDEWAY_SOURCE_CONTENT) + "/ship_figures.json";

std::string TemplateName(int index) {
    return "Player" + std::to_string(index + 1);
}

struct Figures {
    float topSpeed = 0, timeTo90 = 0, turningCircle = 0, stoppingDistance = 0;
};

float Flat(platform::Vec3 v) {
    return std::hypot(v.x, v.z);
}

class ShipTrial {
public:
    explicit ShipTrial(int index) {
        app::RegisterGameBehaviours();
        ok_ = engine_.OpenContent(TIDEWAY_SOURCE_CONTENT);
        platform::RegisterPrimitiveMeshes();
        ok_ =
            ok_ && platform::LoadMaterials(engine_.content()) && game::RegisterHullMeshes(engine_.content());
        auto& clips = platform::AssetRegistry<platform::AudioClip>::Global();
        if (!clips.Has("Engine")) {
            clips.Add("Engine",
                      platform::AudioClip::FromSamples("Engine", 8000, 1, std::vector<int16_t>(800)));
        }
        engine_.AddService(&physics_);
        ordered_json scene = {
            {"objects",
             {{{"name", "Sea"}, {"components", {{{"type", "Ocean"}, {"waveScale", 1}}}}},
              // The helm reads the on-screen wheel; the arrow keys turn it, as on the desktop.
              {{"name", "Wheel"}, {"components", {{{"type", "SteeringWheel"}}}}},
              {{"template", TemplateName(index)}, {"name", "Ship"}}}}};
        ok_ = ok_ && engine_.LoadSceneJson(nlohmann::json::parse(scene.dump()), "ShipTrial");
        if (ok_) {
            ship_ = engine_.world().FindPath("Ship");
            body_ = ship_ ? ship_->GetComponent<platform::Rigidbody>() : nullptr;
        }
    }
    ~ShipTrial() { engine_.RemoveService(&physics_); }

    bool ready() const { return ok_ && ship_ && body_; }
    std::string error() const { return engine_.LastLoadError(); }

    Figures Measure() {
        Figures f;
        Run(3); // settle on the water
        Throttle(1);
        std::vector<float> speeds;
        for (int i = 0; i < Frames(40); ++i) {
            Frame();
            speeds.push_back(Speed());
        }
        // The waves rock the speed a little: the top is the mean of the last seconds.
        const int tail = Frames(5);
        double sum = 0;
        for (int i = static_cast<int>(speeds.size()) - tail; i < static_cast<int>(speeds.size()); ++i) {
            sum += speeds[i];
        }
        f.topSpeed = static_cast<float>(sum / tail);
        for (size_t i = 0; i < speeds.size(); ++i) {
            if (speeds[i] >= 0.9f * f.topSpeed) {
                f.timeTo90 = static_cast<float>((i + 1) * kStep);
                break;
            }
        }

        Throttle(0);
        float run = 0;
        for (int i = 0; i < Frames(90) && Speed() > 0.05f; ++i) {
            const platform::Vec3 before = ship_->transform().position();
            Frame();
            run += Flat(ship_->transform().position() - before);
        }
        f.stoppingDistance = run;

        Throttle(1);
        Run(40);
        engine_.input().FeedKey("right", true);
        // Half a turn for the wheel to reach its lock and the speed to settle, then one whole
        // turn on the steady circle.
        float turned = 0, lastHeading = Heading();
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (int i = 0; i < Frames(400) && turned < 540; ++i) {
            Frame();
            const float heading = Heading();
            float delta = heading - lastHeading;
            delta -= 360.0f * std::round(delta / 360.0f);
            turned += delta;
            lastHeading = heading;
            if (turned >= 180) {
                const platform::Vec3 p = ship_->transform().position();
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
            }
        }
        engine_.input().FeedKey("right", false);
        f.turningCircle = turned >= 540 ? 0.5f * ((maxX - minX) + (maxZ - minZ)) : 0;
        return f;
    }

private:
    static int Frames(double seconds) { return static_cast<int>(std::lround(seconds / kStep)); }
    void Frame() { engine_.Frame(kStep); }
    void Run(double seconds) {
        for (int i = 0; i < Frames(seconds); ++i) {
            Frame();
        }
    }
    void Throttle(float v) { engine_.input().Axes().Set("Vertical", v); }
    float Speed() const { return Flat(body_->velocity()); }
    float Heading() const {
        const platform::Vec3 f = ship_->transform().forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }

    platform::Engine engine_;
    platform::PhysicsService physics_{&engine_};
    platform::GameObject* ship_ = nullptr;
    platform::Rigidbody* body_ = nullptr;
    bool ok_ = false;
};

ordered_json ReadFigures() {
    std::ifstream in(kFiguresPath);
    if (!in) {
        return ordered_json::object();
    }
    return ordered_json::parse(in, nullptr, false);
}

double Tenths(float v) {
    return std::round(v * 10.0) / 10.0;
}

// One ship a line, so that a retune shows in a diff as the lines of the ships it changed.
void WriteFigures(const ordered_json& doc) {
    std::ostringstream out;
    out << "{\"ships\": [\n";
    const auto& ships = doc["ships"];
    for (size_t i = 0; i < ships.size(); ++i) {
        out << "  " << ships[i].dump() << (i + 1 < ships.size() ? ",\n" : "\n");
    }
    out << "]}\n";
    std::ofstream(kFiguresPath, std::ios::trunc) << out.str();
}

// Parallel cases each rewrite their own entry of the one file: read, change and write under a lock.
void UpdateEntry(int index, const Figures& f) {
    const int lock = open((kFiguresPath + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(lock, 0);
    flock(lock, LOCK_EX);
    ordered_json doc = ReadFigures();
    if (doc.is_discarded() || !doc.is_object()) {
        doc = ordered_json::object();
    }
    auto& ships = doc["ships"];
    if (!ships.is_array()) {
        ships = ordered_json::array();
    }
    while (static_cast<int>(ships.size()) <= index) {
        ships.push_back(
            {{"template", TemplateName(static_cast<int>(ships.size()))}, {"name", ""}, {"line", ""}});
    }
    ordered_json& entry = ships[index];
    entry["template"] = TemplateName(index);
    entry["topSpeed"] = Tenths(f.topSpeed);
    entry["timeTo90"] = Tenths(f.timeTo90);
    entry["turningCircle"] = Tenths(f.turningCircle);
    entry["stoppingDistance"] = Tenths(f.stoppingDistance);
    WriteFigures(doc);
    flock(lock, LOCK_UN);
    close(lock);
    unlink((kFiguresPath + ".lock").c_str());
}

class ShipFigures : public ::testing::TestWithParam<int> {};

TEST_P(ShipFigures, MeasuredHandlingMatchesTheGarageFigures) {
    const int index = GetParam();
    ShipTrial trial(index);
    ASSERT_TRUE(trial.ready()) << TemplateName(index) << ": " << trial.error();
    const Figures measured = trial.Measure();
    ASSERT_GT(measured.turningCircle, 0) << "the ship never came round one and a half times at full lock";
    const std::string got = "measured top " + std::to_string(measured.topSpeed) + " m/s, 90 % in " +
                            std::to_string(measured.timeTo90) + " s, circle " +
                            std::to_string(measured.turningCircle) + " m, stops in " +
                            std::to_string(measured.stoppingDistance) + " m";
    RecordProperty("figures", got);

    if (const char* update = std::getenv("TIDEWAY_UPDATE_SHIP_FIGURES");
        update && std::string(update) == "1") {
        UpdateEntry(index, measured);
        return;
    }
    const ordered_json doc = ReadFigures();
    ASSERT_TRUE(doc.is_object() && doc.contains("ships") && doc["ships"].size() > size_t(index))
        << kFiguresPath << " has no entry " << index << "; " << got;
    const ordered_json& entry = doc["ships"][index];
    EXPECT_EQ(entry.value("template", ""), TemplateName(index));
    struct Row {
        const char* key;
        float value;
    };
    for (const Row& row :
         {Row{"topSpeed", measured.topSpeed}, Row{"timeTo90", measured.timeTo90},
          Row{"turningCircle", measured.turningCircle}, Row{"stoppingDistance", measured.stoppingDistance}}) {
        const float listed = entry.value(row.key, -1.0f);
        EXPECT_NEAR(row.value, listed, kTolerance * std::fabs(listed) + 0.05f)
            << TemplateName(index) << " " << row.key << ": the garage says " << listed << "; " << got
            << " (rerun with TIDEWAY_UPDATE_SHIP_FIGURES=1 after a retune)";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShip, ShipFigures, ::testing::Range(0, kShipCount),
                         [](const ::testing::TestParamInfo<int>& info) { return TemplateName(info.param); });

// What the fleet must offer as a whole: a choice that matters, and every ship able to berth
// in a Level-style slip (30 m long) by cutting the throttle 20–40 m before its middle.
TEST(ShipFiguresFile, TheFleetSpreadsAndEveryShipCanBerth) {
    const ordered_json doc = ReadFigures();
    ASSERT_TRUE(doc.is_object() && doc.contains("ships")) << kFiguresPath;
    const auto& ships = doc["ships"];
    ASSERT_EQ(ships.size(), size_t(kShipCount));
    float slowest = 1e9f, fastest = 0, tightest = 1e9f, widest = 0;
    for (int i = 0; i < kShipCount; ++i) {
        const auto& s = ships[i];
        SCOPED_TRACE(TemplateName(i));
        EXPECT_EQ(s.value("template", ""), TemplateName(i));
        EXPECT_FALSE(s.value("name", "").empty()) << "the garage shows a name";
        EXPECT_FALSE(s.value("line", "").empty()) << "the garage shows a line about the handling";
        const float stop = s.value("stoppingDistance", 0.0f);
        // Cut at its own stopping distance, 20–40 m out, it stops mid-berth, with the slip's
        // 15 m either side of the middle as slack for a late or early cut.
        EXPECT_GE(stop, 20.0f) << "stops too short for a cut 20–40 m before the berth";
        EXPECT_LE(stop, 40.0f) << "runs too far for a cut 20–40 m before the berth";
        EXPECT_LT(s.value("turningCircle", 1e9f), 320.0f) << "Level1's tightest bend is a 160 m radius";
        slowest = std::min(slowest, s.value("topSpeed", 0.0f));
        fastest = std::max(fastest, s.value("topSpeed", 0.0f));
        tightest = std::min(tightest, s.value("turningCircle", 0.0f));
        widest = std::max(widest, s.value("turningCircle", 0.0f));
    }
    EXPECT_GE(fastest, 1.8f * slowest) << "the fastest ship should be far faster than the slowest";
    EXPECT_LE(tightest, 0.5f * widest) << "the handiest ship should turn in half the widest circle";
}

} // namespace
