// Base of the game's behaviours: a component with scheduling by method name.
//
//   Invoke("resetDrag", 2);           // delayed call in game time; runs even if this behaviour
//                                     // is disabled, dropped if the object is removed
//   InvokeRepeating("tick", 0, 1);
//   StartCoroutine("playCaptainsVoice", 3);  // a registered Routine method, with an argument
//
// Every name must be registered in the class's Reflect function; an unknown name is logged.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace platform {

class Behaviour : public Component {
public:
    void Invoke(const std::string& method, float delaySeconds);
    void InvokeRepeating(const std::string& method, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;

    // False (and logged) if the name is not a routine of this class or the object is inactive.
    bool StartCoroutine(const std::string& routine, const Json& argument = Json());
    void StopCoroutine(const std::string& routine);
    void StopAllCoroutines();

    // Calls a registered method now; false (and logged) if there is none of that name.
    bool CallMethod(const std::string& method, const Json& argument = Json());
};

} // namespace platform
