#include "world/ScaleEffectHandler.h"

#include "platform/engine/Engine.h"

namespace game {

using namespace platform;

void ScaleEffectHandler::Reflect(Registrar<ScaleEffectHandler>& r) {
    r.Field<&ScaleEffectHandler::anim>("anim")
        .Field<&ScaleEffectHandler::scaleTime>("scaleTime")
        .Field<&ScaleEffectHandler::scaleDelay>("scaleDelay")
        .Method<&ScaleEffectHandler::ScaleComplete>("ScaleComplete");
}

void ScaleEffectHandler::OnEnable() {
    if (Animator* a = anim.get()) {
        a->SetEnabled(false);
    }
    // Only the first: other tweens on the object (a slide, a fade) may run on beside the pop-in.
    const std::vector<uint32_t> running = Engine::Current().tweens().IdsOf(gameObject());
    if (!running.empty()) {
        Tween::Cancel(running.front());
    }
    transform().SetLocalScale(Vec3::One());
    Tween::ScaleFrom(gameObject(), Vec3::Zero(), scaleTime)
        .setDelay(scaleDelay)
        .setOnComplete("ScaleComplete");
}

void ScaleEffectHandler::ScaleComplete() {
    if (Animator* a = anim.get()) {
        a->SetEnabled(true);
    }
}

} // namespace game
