// Registers the behaviours that keep a level alive on their own: characters' poses, movers,
// spinners, flashers, the pop-in effect and the frame-time read-out.
#pragma once

namespace game {

void RegisterAmbientBehaviours();

} // namespace game
