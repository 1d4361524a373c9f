// Tells the player, once a run, when their progress stops reaching the disk: the game goes on
// (what changed is kept for this run), but coins, ships and levels won from here on would be
// lost when it closes, and only the player can free the space.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class SaveProblemNotice : public platform::Behaviour {
public:
    static constexpr float kSeconds = 5;
    static inline const char* kCanvasName = "SaveProblemToast";

    static void Reflect(platform::Registrar<SaveProblemNotice>& r);

    void Update() override;

private:
    static inline bool shownThisRun_ = false;
};

} // namespace game
