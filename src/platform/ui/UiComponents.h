// Registers the interface component classes by name (RectTransform, Canvas, Image, Text,
// Button, Slider, Scrollbar) so scene data can use them. Safe to call more than once.
// Sprites (LoadSprites) and fonts (RegisterDefaultFonts) are assets and are loaded apart.
#pragma once

namespace platform {

void RegisterUiComponents();

} // namespace platform
