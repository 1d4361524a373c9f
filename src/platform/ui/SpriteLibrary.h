// The game's interface pictures, painted from vector shapes described in content/sprites.json
// into one atlas texture, and put in the "sprite" asset registry by name. Load them before
// scenes that name sprites. Loading places the sprites and checks the file; the atlas is
// painted when it is first drawn (Texture2D::EnsurePixels), so a headless run never pays for it,
// and freed from memory once the renderer has it.
//
//   {"sprites": {
//      "Panel": {"size": [96, 96], "border": [32, 32, 32, 32],
//                "shapes": [{"type": "rect", "rect": [2, 2, 92, 92], "radius": 28}]},
//      "Coin":  {"size": [128, 128],
//                "shapes": [{"type": "circle", "center": [64, 64], "radius": 60, "color": [1, 0.8, 0.2]}]}}}
//
// Sprite: "size" [w, h] pixels; optional "border" [left, bottom, right, top] pixels kept
// unstretched by sliced images; "shapes" painted in order. Coordinates are pixels from the top
// left, y down; angles are degrees clockwise from straight up. Every shape takes "color"
// ([r, g, b] or [r, g, b, a], 0 … 1, default white) and "erase" (cut out instead of paint).
//   rect      "rect" [x, y, w, h], "radius" (corners), "stroke" (outline width; else filled)
//   circle    "center", "radius", "stroke"
//   ring      "center", "radius", "width"
//   polygon   "points" [[x, y], …], "stroke"
//   star      "center", "outerRadius", "innerRadius" (0.45 × outer), "count" (5), "rotation", "stroke"
//   line      "from", "to", "width", "cap" ("round" or "butt")
//   polyline  "points", "width", "closed" (round joins and ends)
//   arc       "center", "radius", "width", "from", "to" (degrees), "cap"
// Outlines are centred on the shape's edge.
#pragma once

#include "platform/reflect/Json.h"

#include <string>
#include <vector>

namespace platform {

class Content;

// Reads sprites.json of the data folder. False when the file is missing or has errors; each
// error is logged with the file, the sprite and the shape. What could be made is registered
// anyway (a bad shape is left out, a sprite with a bad size is blank), so scenes still load.
bool LoadSprites(const Content& content);
// The same from a document in memory; `label` stands for the file name; errors are also
// appended to `errors` when given.
bool LoadSpritesFromJson(const Json& document, const std::string& label,
                         std::vector<std::string>* errors = nullptr);

} // namespace platform
