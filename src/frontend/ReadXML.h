// Holds the two rating strings that the garage and the rate pop-up consult, and hides an
// optional loading pop-up when its scene starts. Nothing in the game sets the strings: the
// garage keeps its own invitation and rating grants no reward.
#pragma once

#include "platform/Behaviours.h"

#include <string>

namespace game {

class ReadXML : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> LoadingPopUp;
    static inline std::string rateme_text; // replaces the garage's invitation when not empty
    static inline std::string rateme_id;   // the rating reward needs "0"

    static void Reflect(platform::Registrar<ReadXML>& r);
    void Start() override;
};

} // namespace game
