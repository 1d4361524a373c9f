/*
 * Reacts to one collision by clearing the constraints of two rigid bodies, its own and the
 * referenced object's, each looked up at that moment. It keeps no state, so a later hit simply
 * clears them again.
 */
#include "world/Fallbridge.h"

#include "platform/physics/Rigidbody.h"
#include "world/SetPieceSupport.h"

namespace game {

using namespace platform;

void Fallbridge::Reflect(Registrar<Fallbridge>& r) {
    r.Field<&Fallbridge::Fallingobject>("Fallingobject");
}

void Fallbridge::OnCollisionEnter(const Collision& collision) {
    if (!setpiece::CollidedWith(collision, "Fallobj")) {
        return;
    }
    auto release = [this](GameObject& o, const char* what) {
        if (auto* body = o.GetComponent<Rigidbody>()) {
            body->constraints = RigidbodyConstraints::None;
        } else {
            LogWarning("Fallbridge on " + gameObject().name() + ": " + what + " has no Rigidbody to release");
        }
    };
    release(gameObject(), "its own object");
    // The own body has been handled already, so an unset Fallingobject costs only the second
    // release.
    if (GameObject* other = setpiece::Need(*this, Fallingobject, "Fallingobject")) {
        release(*other, "Fallingobject");
    }
}

} // namespace game
