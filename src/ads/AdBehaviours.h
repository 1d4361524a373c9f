#pragma once

namespace game {

// Registers the ad service's behaviour.
void RegisterAdBehaviours();

} // namespace game
