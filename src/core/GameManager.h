// The long-lived manager: keeps the screen awake, survives every scene change, seeds the coin
// balance and the ship locks on the very first start, holds the captain's subtitle lines of
// every level, and performs the delayed scene change the front end asks for.
#pragma once

#include <string>
#include <vector>

#include "platform/Behaviours.h"

namespace game {

class GameManager : public platform::Behaviour {
public:
    enum class gameSates { menu = 0, upgrade = 1, leveselection = 2, ingame = 3, levelWin = 4, levelFail = 5, gameComplete = 6 };

    // The subtitle lines of one level's two speeches.
    struct captainsSpeech {
        std::vector<std::string> captainsVoiceText = std::vector<std::string>(10);
        std::vector<std::string> captainsArrivalVoiceText = std::vector<std::string>(10);
        static void Reflect(platform::RecordFields<captainsSpeech>& r);
    };

    static inline gameSates buttonClick = gameSates::menu;
    static inline platform::Ref<GameManager> instance;

    int totalCoinsNumber = 100000;
    std::string TotalCoins = "TotalCoins";
    std::string TruckID = "TruckId";
    bool deleteData = false;
    std::vector<captainsSpeech> captainVoiceText; // entry n - 1 is level n

    static void Reflect(platform::Registrar<GameManager>& r);

    void Awake() override;
    void Start() override;

    // Waits 0.1 s of game time, then loads the scene; run on the manager so that it outlives
    // the scene that asked for it.
    platform::Routine changeScene(std::string sceneName);
    // What the front end's buttons call: changeScene on the global instance. Without one (a
    // scene started on its own, with no manager) the scene is loaded at once, and logged.
    static void ChangeScene(const std::string& sceneName);

    // The first-start values: coins and ship locks, unless a coin balance exists.
    void SeedFirstStart();

private:
    bool duplicate_ = false;
};

} // namespace game

template <>
struct platform::EnumNames<game::GameManager::gameSates> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"menu",     "upgrade",   "leveselection", "ingame",
                                                       "levelWin", "levelFail", "gameComplete"};
        return names;
    }
};
