// Lets a key press a button, so that every on-screen control also answers the keyboard
// ("space" stops, "h" sounds the horn…). Key names as Input names them. The key does what a
// click does, and only while the button could be clicked (active, enabled, interactable).
#pragma once

#include <string>

#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"

namespace platform {

class ButtonKey : public Component {
public:
    std::string key;

    static void Reflect(Registrar<ButtonKey>& r);

    void Update() override;
};

} // namespace platform
