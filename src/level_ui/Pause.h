// The pause panel: pops in while the game still runs and stops game time once its resume
// button is in; resume restarts time and shrinks the panel away; retry and exit restore the
// time scale before they leave.
#pragma once

#include "platform/Behaviours.h"

#include <cstdint>
#include <vector>

namespace game {

class Pause : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    ObjectRef PauseMenu;
    ObjectRef homeBtn;
    ObjectRef retryBtn;
    ObjectRef resumeBtn;

    static void Reflect(platform::Registrar<Pause>& r);

    void OnEnable() override;

    void pauseGame();
    void Resume();
    void resumeGame();
    void Retry();
    void Exit();

private:
    // Scales a part of the panel; `onComplete` is then called on this panel's behaviours.
    void ScaleTo(const ObjectRef& object, const char* field, platform::Vec3 to, float delay, bool popIn,
                 const char* onComplete = nullptr);
    void CancelPopIn();

    std::vector<uint32_t> popIn_; // the pop-in's tweens, until it is over or cut short
};

} // namespace game
