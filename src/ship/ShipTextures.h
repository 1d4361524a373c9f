// The ships' surface textures, made in code (platform/render/ProceduralTextures.h) and put
// on the materials that content/ship_textures.json names:
//   {"textures": {"ShipPlanks": {"pattern": "planks", "size": 128, "count": 8}, …},
//    "materials": {"Deck": {"texture": "ShipPlanks", "scale": [0.5, 0.6]}, …}}
// Patterns: "planks" (count: boards), "plates" (count: panels a side), "wear". Scales are
// repeats per metre for the generated hulls (whose texture coordinates are metres).
// Materials are loaded first; a material or texture that is not there is logged and skipped.
#pragma once

namespace platform {
class Content;
}

namespace game {

bool RegisterShipTextures(const platform::Content& content);

} // namespace game
