// The game's sounds, one function each. Each returns float samples at any level: the catalogue
// (GameSounds.cpp) sets the final level, fades and format in one place.
#pragma once

#include "core/sounds/Synth.h"

namespace game::sounds {

using synth::Buffer;

// Interface
Buffer ButtonClick();
Buffer Buy();
Buffer NotEnoughCoins();
Buffer PopUp();
Buffer Transition();
Buffer WheelRotate();
Buffer Beep();
Buffer Notification();
Buffer GearShift();

// Ship and sea
Buffer Dash();
Buffer Horn();
Buffer Sea();
Buffer Engine();

// Rewards and results
Buffer LevelComplete();
Buffer LevelFail();
Buffer Clap();
Buffer Chung();
Buffer Bugle();
Buffer Firework();
Buffer Collectible();

// Scripted events
Buffer BoyScream();
Buffer GirlScream();
Buffer BoxFall();

// Level events
Buffer Thunder();
Buffer Explosion();
Buffer Rain();

// Music
Buffer MenuMusic();
Buffer LevelMusic();

} // namespace game::sounds
