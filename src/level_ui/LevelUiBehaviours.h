#pragma once

namespace game {

// Registers the HUD, the end screens, the pause panel and the tutorial overlay.
void RegisterLevelUiBehaviours();

} // namespace game
