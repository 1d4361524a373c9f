#include "platform/ui/ValueKeys.h"

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/ValueControl.h"

namespace platform {

void ValueKeys::Reflect(Registrar<ValueKeys>& r) {
    r.Field<&ValueKeys::increaseKey>("increaseKey")
        .Field<&ValueKeys::decreaseKey>("decreaseKey")
        .Field<&ValueKeys::increaseKey2>("increaseKey2")
        .Field<&ValueKeys::decreaseKey2>("decreaseKey2")
        .Field<&ValueKeys::speed>("speed");
}

void ValueKeys::Update() {
    Engine& engine = Engine::Current();
    if (engine.time().timeScale <= 0) {
        return;
    }
    const Input& input = engine.input();
    auto held = [&](const std::string& key) { return !key.empty() && input.GetKey(key); };
    const int way = (held(increaseKey) || held(increaseKey2) ? 1 : 0) - (held(decreaseKey) || held(decreaseKey2) ? 1 : 0);
    auto* control = GetComponent<ValueControl>();
    if (way == 0 || !control || !control->IsInteractable()) {
        return;
    }
    control->SetValue(control->value + way * speed * engine.time().unscaledDeltaTime);
}

} // namespace platform
