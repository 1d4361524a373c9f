// The levels the game ships so far: the table that the level tests run over. A new level is a
// new entry here once its scene is in content/scenes.
#pragma once

namespace scenario {

inline constexpr int kBuiltLevels[] = {1, 4};

} // namespace scenario
