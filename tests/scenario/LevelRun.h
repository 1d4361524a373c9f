// A level played headless through the real game (GameRun) with prefs in a throw-away folder,
// and a player's fingers on the HUD's own widgets. Widgets are found by what their handlers do (a button
// whose click calls "SwitchCamCount"), not by where the layout puts them.
#pragma once

#include "level_ui/IngameUiManager.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/SteeringWheel.h"
#include "scenario/GameRun.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace scenario {

// Holds the run's throw-away preference folder; a base listed before GameRun, so that the folder
// exists before the game starts and goes only after it has quit. A ship index (0 … 8) is saved
// there as the garage saves it, since the level spawns its ship while the game starts.
struct OwnPrefsFolder {
    explicit OwnPrefsFolder(int shipIndex = -1) {
        if (shipIndex >= 0) {
            platform::FilePrefStore(prefs_.dir()).SetInt("TruckID", shipIndex);
        }
    }
    PrefsFolder prefs_;
};

class LevelRun : private OwnPrefsFolder, public GameRun {
public:
    static constexpr int kFps = 30;

    // `shipIndex` picks the ship as the garage does; -1 leaves the choice to the game (the first).
    explicit LevelRun(int level, int shipIndex = -1)
        : OwnPrefsFolder(shipIndex), GameRun(prefs_, {"--level", std::to_string(level)}, kFps) {
        if (started()) {
            Step(); // the level's first frame: the managers publish their instances then
        }
    }
    // The game launched as a player launches it, into the start-up scene, on a fresh install.
    struct FreshInstall {};
    explicit LevelRun(FreshInstall) : GameRun(prefs_, {}, kFps) {
        if (started()) {
            Step();
        }
    }
    // The game launched again on a folder that outlives the run, as a player starts it a second
    // time: it finds what the earlier launches saved there.
    explicit LevelRun(const PrefsFolder& kept) : GameRun(kept, {}, kFps) {
        if (started()) {
            Step();
        }
    }
    // A scene built like a level but started by name (a developer scene).
    explicit LevelRun(const std::string& scene, int shipIndex = -1)
        : OwnPrefsFolder(shipIndex), GameRun(prefs_, {"--scene", scene}, kFps) {
        if (started()) {
            Step();
        }
    }

    game::IngameUiManager& hud() {
        auto* hud = game::IngameUiManager::instance.get();
        EXPECT_NE(hud, nullptr) << "the level has no running HUD manager";
        return *hud;
    }
    platform::GameObject& ship() { return *hud().playerObj; }

    // Where the level stands, for failure messages.
    std::string Status() {
        auto* h = game::IngameUiManager::instance.get();
        if (!h || !h->playerObj) {
            return "(no HUD or ship)";
        }
        const platform::Vec3 p = h->playerObj->transform().position();
        return "t=" + std::to_string(time()) + " ship at (" + std::to_string(p.x) + ", " +
               std::to_string(p.z) + ") fuel " + std::to_string(h->newValue) + " hull " +
               std::to_string(h->damageBar ? h->damageBar->fillAmount : -1.0f) + " coins " +
               std::to_string(h->coins) + (h->isGameOver ? " over" : "") +
               (h->isFuelOver ? " fuel-out" : "") + "\n" + hullLog_;
    }

    // Every drop of the hull bar so far: when, where and how much, for failure messages.
    const std::string& HullLog() const { return hullLog_; }

protected:
    void AfterFrame() override {
        auto* h = game::IngameUiManager::instance.get();
        if (h && h->damageBar && h->playerObj) {
            const float hull = h->damageBar->fillAmount;
            if (hull < lastHull_ - 1e-4f) {
                const platform::Vec3 p = h->playerObj->transform().position();
                hullLog_ += "  hull " + std::to_string(lastHull_) + " -> " + std::to_string(hull) +
                            " at t=" + std::to_string(time()) + " (" + std::to_string(p.x) + ", " +
                            std::to_string(p.z) + ")\n";
            }
            lastHull_ = hull;
        }
    }

private:
    float lastHull_ = 1;
    std::string hullLog_;
};

// Holds the wheel with one finger and the lever with another, as a player does: the wheel is
// turned by moving the finger round its centre on the right-hand side (the wheel follows the
// finger's turn), the lever by dragging along its track.
class Helm {
public:
    explicit Helm(LevelRun& run) : run_(run) {}

    void TakeWheel() {
        auto* wheel = platform::SteeringWheel::Current();
        ASSERT_NE(wheel, nullptr) << "the HUD has no steering wheel";
        auto* rect = wheel->gameObject().GetComponent<platform::RectTransform>();
        const platform::Rect r = rect->WorldRect();
        centre_ = r.center();
        radius_ = 0.4f * std::min(r.width, r.height);
        fingerAngle_ = 90;
        run_.Down(kWheelFinger, Around(fingerAngle_));
        held_ = true;
    }
    // Steering −1 … +1, as far as a finger kept right of the centre can turn it (±85°).
    void Steer(float value) {
        if (!held_) {
            return;
        }
        auto* wheel = platform::SteeringWheel::Current();
        const float wantedAngle = std::clamp(value, -1.0f, 1.0f) * wheel->maximumSteeringAngle;
        fingerAngle_ = std::clamp(90 + wantedAngle, 5.0f, 175.0f);
        run_.Move(kWheelFinger, Around(fingerAngle_));
    }
    void ReleaseWheel() {
        if (held_) {
            run_.Up(kWheelFinger, Around(fingerAngle_));
            held_ = false;
        }
    }

    // Presses the lever's track at `value` (0 bottom, 1 top), drags there and lets go.
    void SetLever(float value) {
        auto* lever = run_.hud().MainViewScroll.get();
        ASSERT_NE(lever, nullptr) << "the HUD has no throttle lever";
        const platform::Rect r = lever->gameObject().GetComponent<platform::RectTransform>()->WorldRect();
        const platform::Vec2 at{r.center().x, r.y + r.height * std::clamp(value, 0.0f, 1.0f)};
        const platform::Vec2 beyond{at.x, value >= 1   ? r.y + r.height * 1.2f
                                          : value <= 0 ? r.y - r.height * 0.2f
                                                       : at.y};
        run_.Down(kLeverFinger, at);
        run_.Frames(1);
        run_.Move(kLeverFinger, beyond);
        run_.Frames(1);
        run_.Up(kLeverFinger, beyond);
        run_.Frames(1);
    }

    static constexpr int kWheelFinger = 0;
    static constexpr int kLeverFinger = 1;

private:
    platform::Vec2 Around(float degreesFromUp) const {
        const float a = degreesFromUp * 3.14159265f / 180;
        return {centre_.x + radius_ * std::sin(a), centre_.y + radius_ * std::cos(a)};
    }

    LevelRun& run_;
    platform::Vec2 centre_;
    float radius_ = 100;
    float fingerAngle_ = 90;
    bool held_ = false;
};

} // namespace scenario
