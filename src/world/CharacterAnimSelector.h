// Chooses a bystander's pose from flags set in the scene data. A character that moves about
// the station (`isCharacterMoveOnStation`) or is animated (`isCharaterAnimationEnable`) gets
// its flags written to its Animator's bool parameters on the frame after each enabling; a
// character with neither is set back to the saved flags (none until the scene data calls
// SetAllStateFinalCondition), so every parameter reads false and it keeps the idle pose.
#pragma once

#include "platform/Behaviours.h"
#include "platform/anim/Animator.h"

#include <array>

namespace game {

class CharacterAnimSelector : public platform::Behaviour {
public:
    bool walkWithGun = false;
    bool climbingRope = false;
    bool dancing = false;
    bool sitting = false;
    bool psycoRun = false;
    bool talkingOnPhone = false;
    bool girlTalking = false;
    bool tellingSecret = false;
    bool sitOnRoad = false;
    bool yelling = false;
    bool hanging = false;
    bool run = false;
    bool walk = false;
    bool dead = false;
    bool idle = false;
    bool crouch = false;
    bool shoot = false;
    bool slowRun = false;
    bool NormalWalk = false;

    bool isCharacterMoveOnStation = false;
    bool isCharaterAnimationEnable = false;

    static constexpr int kPoseCount = 19;
    // Each pose flag with the Animator parameter it drives, in the order they are written.
    struct Pose {
        bool CharacterAnimSelector::*flag;
        bool CharacterAnimSelector::*saved;
        const char* parameter;
    };
    static const std::array<Pose, kPoseCount>& Poses();

    static void Reflect(platform::Registrar<CharacterAnimSelector>& r);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    // Clears the 19 pose flags; the Animator keeps its pose until the next enabling.
    void SetAllStateFalse();
    // Saves the 19 pose flags, for characters with neither setting to fall back to.
    void SetAllStateFinalCondition();

    bool changeState() const { return _changeState; }

private:
    bool twalkWithGun = false, tclimbingRope = false, tdancing = false, tsitting = false, tpsycoRun = false,
         ttalkingOnPhone = false, tgirlTalking = false, ttellingSecret = false, tsitOnRoad = false,
         tyelling = false, thanging = false, trun = false, twalk = false, tdead = false, tidle = false,
         tcrouch = false, tshoot = false, tslowRun = false, tNormalWalk = false;
    bool _changeState = false;
    platform::Ref<platform::Animator> _animator;
};

} // namespace game
