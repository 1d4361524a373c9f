// An arrow that keeps turning towards the first of its targets. Scene data drops a target
// with RemovePos once it is reached, and the arrow turns to the next one.
#pragma once

#include <vector>

#include "platform/Behaviours.h"

namespace game {

class PointerScript : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::Transform>> _pos;
    static inline platform::Ref<PointerScript> instance;

    static void Reflect(platform::Registrar<PointerScript>& r);

    void Start() override;
    void Update() override;

    // Nothing when `hitPOS` is not a target.
    void RemovePos(platform::Ref<platform::Transform> hitPOS);
};

} // namespace game
