/*
 * Start sets a repeating call that shows the child; Active and Deactive are also reflected, so
 * they can be called by name.
 */
#include "world/flashobstacle.h"

namespace game {

using namespace platform;

void flashobstacle::Reflect(Registrar<flashobstacle>& r) {
    r.Field<&flashobstacle::child>("child")
        .Method<&flashobstacle::Active>("Active")
        .Method<&flashobstacle::Deactive>("Deactive");
}

void flashobstacle::Start() {
    if (!child) {
        LogError(World::PathOf(gameObject()) + ": flashobstacle: \"child\" names no object; nothing flashes");
        return;
    }
    // The first call has no delay, then calls follow at 3 s, 6 s and so on.
    InvokeRepeating("Active", 0, kRepeatSeconds);
}

void flashobstacle::Active() {
    if (GameObject* c = child.get()) {
        c->SetActive(true);
    }
}

void flashobstacle::Deactive() {
    if (GameObject* c = child.get()) {
        c->SetActive(false);
    }
}

} // namespace game
