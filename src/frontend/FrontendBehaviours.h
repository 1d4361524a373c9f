#pragma once

namespace game {

// Registers the front end's screens.
void RegisterFrontendBehaviours();

} // namespace game
