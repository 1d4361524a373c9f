// The preference keys the settings screens share, and the level last chosen.
#pragma once

#include <string>

namespace game {

struct GameEnums {
    static inline const std::string Quality = "Quality";
    static inline const std::string Control = "Control";
    static inline const std::string Music = "Music";
    static inline const std::string FirstRun = "FirstRun";
    static inline const std::string TotalLevelUnlocked = "TotalLevelUnlocked";
    static inline const std::string LevelSelected = "LevelSelected";
    static inline const std::string Train1_video_count = "Train1_video_count";
    static inline const std::string Train2_video_count = "Train2_video_count";
    static inline const std::string Train3_video_count = "Train3_video_count";
    static inline const std::string Train4_video_count = "Train4_video_count";
    static inline const std::string Train5_video_count = "Train5_video_count";

    // The level number last chosen in level selection; not stored.
    static inline int currentLevel = 0;
};

} // namespace game
