/*
 * Turns the object each frame; speed 10 over 0.02 s gives 0.2 degrees.
 */
#include "world/AutoRotator.h"

namespace game {

using namespace platform;

void AutoRotator::Reflect(Registrar<AutoRotator>& r) { r.Field<&AutoRotator::speed>("speed"); }

void AutoRotator::Update() { transform().Rotate({0, speed * Time::deltaTime(), 0}, Space::Self); }

} // namespace game
