// Small tiling textures made in code at start-up, for materials that want some surface
// without image files. Each is a light grey pattern around white, so the material's colour
// keeps its hue and the texture only adds grain: multiply, never recolour. All tile in both
// directions (wrapRepeat on) and carry mipmaps, since they are seen from afar too.
#pragma once

#include <cstdint>

#include "platform/render/Texture2D.h"

namespace platform {

namespace ProceduralTextures {

// Boards running along u, `boards` of them across v, with dark seams, staggered butt joints
// and a wood grain along each board.
Texture2D Planks(int size = 128, int boards = 8, uint32_t seed = 1);
// Welded plates: a grid of `plates` × `plates` panels with seams and rows of rivets, and a
// faint mottling inside each panel.
Texture2D Plates(int size = 128, int plates = 2, uint32_t seed = 2);
// Worn paint: soft blotches and fine scratches, mostly near white.
Texture2D Wear(int size = 128, uint32_t seed = 3);

} // namespace ProceduralTextures

} // namespace platform
