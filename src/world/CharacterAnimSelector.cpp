/*
 * Carries pose flags from scene data to an Animator. One table ties each public flag to its saved
 * copy and its Animator parameter, and the methods that clear, save, restore or write poses all
 * loop over it. OnEnable settles the flags and marks a change; the next Update that has an
 * Animator writes them all once and clears the mark. Flags altered after that do not reach the
 * Animator until the component is enabled again.
 */
#include "world/CharacterAnimSelector.h"

namespace game {

using namespace platform;

const std::array<CharacterAnimSelector::Pose, CharacterAnimSelector::kPoseCount>&
CharacterAnimSelector::Poses() {
    using C = CharacterAnimSelector;
    // Built once, on the first call. The row count must match kPoseCount: an extra row does not
    // compile, while a missing one leaves a row of null member pointers that the loops would
    // dereference. The strings are Animator parameter names and may differ from the flag, as
    // sitOnRoad drives "SittingOnRoad". A new pose needs its flag, its saved copy, a row here and
    // a Field entry in Reflect.
    static const std::array<Pose, kPoseCount> poses = {{
        {&C::walkWithGun, &C::twalkWithGun, "WithGun"},
        {&C::climbingRope, &C::tclimbingRope, "ClimbingRope"},
        {&C::dancing, &C::tdancing, "Dancing"},
        {&C::sitting, &C::tsitting, "Sitting"},
        {&C::psycoRun, &C::tpsycoRun, "PsycoRun"},
        {&C::talkingOnPhone, &C::ttalkingOnPhone, "TalkingOnPhone"},
        {&C::girlTalking, &C::tgirlTalking, "GirlTalking"},
        {&C::tellingSecret, &C::ttellingSecret, "TellingSecret"},
        {&C::sitOnRoad, &C::tsitOnRoad, "SittingOnRoad"},
        {&C::yelling, &C::tyelling, "Yelling"},
        {&C::hanging, &C::thanging, "Hanging"},
        {&C::run, &C::trun, "Run"},
        {&C::walk, &C::twalk, "Walk"},
        {&C::dead, &C::tdead, "Dead"},
        {&C::idle, &C::tidle, "Idle"},
        {&C::crouch, &C::tcrouch, "Crouch"},
        {&C::shoot, &C::tshoot, "Shoot"},
        {&C::slowRun, &C::tslowRun, "SlowRun"},
        {&C::NormalWalk, &C::tNormalWalk, "NormalWalk"},
    }};
    return poses;
}

void CharacterAnimSelector::Reflect(Registrar<CharacterAnimSelector>& r) {
    r.Field<&CharacterAnimSelector::walkWithGun>("walkWithGun")
        .Field<&CharacterAnimSelector::climbingRope>("climbingRope")
        .Field<&CharacterAnimSelector::dancing>("dancing")
        .Field<&CharacterAnimSelector::sitting>("sitting")
        .Field<&CharacterAnimSelector::psycoRun>("psycoRun")
        .Field<&CharacterAnimSelector::talkingOnPhone>("talkingOnPhone")
        .Field<&CharacterAnimSelector::girlTalking>("girlTalking")
        .Field<&CharacterAnimSelector::tellingSecret>("tellingSecret")
        .Field<&CharacterAnimSelector::sitOnRoad>("sitOnRoad")
        .Field<&CharacterAnimSelector::yelling>("yelling")
        .Field<&CharacterAnimSelector::hanging>("hanging")
        .Field<&CharacterAnimSelector::run>("run")
        .Field<&CharacterAnimSelector::walk>("walk")
        .Field<&CharacterAnimSelector::dead>("dead")
        .Field<&CharacterAnimSelector::idle>("idle")
        .Field<&CharacterAnimSelector::crouch>("crouch")
        .Field<&CharacterAnimSelector::shoot>("shoot")
        .Field<&CharacterAnimSelector::slowRun>("slowRun")
        .Field<&CharacterAnimSelector::NormalWalk>("NormalWalk")
        .Field<&CharacterAnimSelector::isCharacterMoveOnStation>("isCharacterMoveOnStation")
        .Field<&CharacterAnimSelector::isCharaterAnimationEnable>("isCharaterAnimationEnable")
        .Method<&CharacterAnimSelector::SetAllStateFalse>("SetAllStateFalse")
        .Method<&CharacterAnimSelector::SetAllStateFinalCondition>("SetAllStateFinalCondition");
}

void CharacterAnimSelector::OnEnable() {
    if (isCharacterMoveOnStation || isCharaterAnimationEnable) {
        // Saves the current flags and leaves them as they are, so Update writes the poses chosen
        // in the scene data.
        SetAllStateFinalCondition();
    } else {
        SetAllStateFalse();
        for (const Pose& p : Poses()) {
            // Copies the saved value over the public flag through the row's two member pointers.
            // The saved copies start false and are not registered as fields, so scene data cannot
            // set them directly.
            this->*p.flag = this->*p.saved;
        }
    }
    // Only a mark is set here, so this method does not depend on the Animator reference that Start
    // fetches.
    _changeState = true;
}

void CharacterAnimSelector::Start() {
    _animator = GetComponent<Animator>();
    if (!_animator) {
        LogError(World::PathOf(gameObject()) +
                 ": CharacterAnimSelector: no Animator on the object; no pose is set");
    }
}

void CharacterAnimSelector::Update() {
    if (!_changeState) {
        return;
    }
    Animator* animator = _animator.get();
    if (!animator) {
        // The mark stays set on this path, since nothing has been written yet.
        return;
    }
    for (const Pose& p : Poses()) {
        // Writes false values as well as true ones, so a parameter left on by an earlier enabling
        // is switched off.
        animator->SetBool(p.parameter, this->*p.flag);
    }
    _changeState = false;
}

void CharacterAnimSelector::SetAllStateFalse() {
    for (const Pose& p : Poses()) {
        this->*p.flag = false;
    }
}

void CharacterAnimSelector::SetAllStateFinalCondition() {
    for (const Pose& p : Poses()) {
        this->*p.saved = this->*p.flag;
    }
}

} // namespace game
