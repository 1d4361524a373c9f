// The ship assets a downloaded bundle may carry: "hull" (an entry of hulls.json) and
// "superstructure" (an entry of superstructures.json, whose hull is the game's or comes in the
// same bundle). Applying one builds its meshes as the game does at start-up.
#pragma once

namespace game {
void RegisterShipBundleKinds();
}
