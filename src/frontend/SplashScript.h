// The first screen of the game: on the very first launch the privacy pop-up with its links to
// the terms and the privacy policy, afterwards (and once the player accepts) the main menu.
#pragma once

#include "platform/Behaviours.h"

#include <string>

namespace game {

class SplashScript : public platform::Behaviour {
public:
    // Present once the pop-up has been shown, whether or not the player accepted it.
    static inline const std::string kPrivacyKey = "privacy";

    platform::Ref<platform::GameObject> PrivacyPopUp; // inactive in the scene data

    static void Reflect(platform::Registrar<SplashScript>& r);

    void Start() override;

    void goTerms();
    void goPrivacy();
    void Accept();
    platform::Routine LoadNext();
};

} // namespace game
