/*
 * Moves the value control on the same object while keys are held, going through SetValue so that
 * its limits and change handlers apply.
 */
#include "platform/ui/ValueKeys.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/ValueControl.h"

namespace platform {

void ValueKeys::Reflect(Registrar<ValueKeys>& r) {
    r.Field<&ValueKeys::increaseKeys>("increaseKeys")
        .Field<&ValueKeys::decreaseKeys>("decreaseKeys")
        .Field<&ValueKeys::speed>("speed");
}

void ValueKeys::Update() {
    Engine& engine = Engine::Current();
    if (engine.time().timeScale <= 0) {
        return;
    }
    const Input& input = engine.input();
    auto held = [&](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) { return input.GetKey(key); });
    };
    // Keys held for both directions cancel out, and several keys for one direction count once.
    const int way = (held(increaseKeys) ? 1 : 0) - (held(decreaseKeys) ? 1 : 0);
    auto* control = GetComponent<ValueControl>();
    if (way == 0 || !control || !control->IsInteractable()) {
        return;
    }
    // At speed 0.6, a frame of 0.02 seconds adds 0.012.
    control->SetValue(control->value + way * speed * engine.time().unscaledDeltaTime);
}

} // namespace platform
