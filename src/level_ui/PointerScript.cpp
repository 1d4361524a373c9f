#include "level_ui/PointerScript.h"

#include <algorithm>

namespace game {

using namespace platform;

void PointerScript::Reflect(Registrar<PointerScript>& r) {
    r.Field<&PointerScript::_pos>("_pos")
        .Static<&PointerScript::instance>("instance")
        .Method<&PointerScript::RemovePos>("RemovePos");
}

void PointerScript::Start() {
    instance = this;
}

void PointerScript::Update() {
    if (_pos.empty()) {
        return;
    }
    // A target removed from the scene leaves the arrow as it is rather than pointing at nothing.
    if (Transform* target = _pos.front().get()) {
        transform().LookAt(*target);
    }
}

void PointerScript::RemovePos(Ref<Transform> hitPOS) {
    auto it = std::find_if(_pos.begin(), _pos.end(),
                           [&](const Ref<Transform>& t) { return t.get() == hitPOS.get() && t; });
    if (it != _pos.end()) {
        _pos.erase(it);
    }
}

} // namespace game
