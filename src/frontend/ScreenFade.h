// The black overlay the front-end screens fade out when they open: a value tween calls the
// screen's loaderFilling with the falling alpha, which hands it here.
#pragma once

#include "platform/scene/GameObject.h"

namespace game {

// Tints the overlay's image black at `alpha`; with `offWhenClear`, switches the overlay off
// once it is fully clear, so that it is no longer drawn.
void SetFade(platform::GameObject* overlay, float alpha, bool offWhenClear);

} // namespace game
