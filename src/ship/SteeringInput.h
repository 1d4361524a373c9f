// Where the player's helm comes from: the steering wheel's turn as a share of its full lock,
// −1 … +1, positive clockwise (to starboard).
#pragma once

namespace game {

float ReadSteeringValue();

} // namespace game
