// Small builders for the interface objects the local provider puts on screen (the sponsor
// panel, the consent dialogue): overlay canvases that survive scene loads, laid-out elements,
// images, texts and buttons, all made in one world.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/ui/TextLayout.h"

#include <string>

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
class World;
} // namespace platform

namespace platform::ads::widgets {

// A layout rectangle (see RectTransform.h); the defaults make a centred, fixed-size element.
struct Box {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{0, 0};
};

// Fills the parent, less `inset` on every side.
Box Stretch(float inset = 0);
// Hangs from the top (or sits on the bottom) edge of the parent, centred across it.
Box Top(Vec2 size, float fromEdge);
Box Bottom(Vec2 size, float fromEdge);

// A screen-space canvas at the scene root, scaled to the 1920 × 1080 reference (matched on
// height), that takes touches and survives scene loads.
GameObject* MakeOverlayCanvas(World& world, const std::string& name, int sortOrder);
GameObject* MakeElement(World& world, GameObject& parent, const std::string& name, const Box& box);
// An image: a sprite by name ("" for a plain colour), sliced when `sliced`.
Image* AddImage(GameObject& object, const std::string& sprite, Color color, bool sliced = false);
// A text in a font by name; a font that is not registered falls back to the default one.
Text* AddText(GameObject& object, const std::string& text, float size, Color color,
              TextAnchor alignment = TextAnchor::MiddleCenter, const std::string& font = "Default");
// A button showing a sliced "Button" sprite in `color` with a centred label "Label".
Button* MakeButton(World& world, GameObject& parent, const std::string& name, const Box& box, Color color,
                   const std::string& label);

} // namespace platform::ads::widgets
