/*
 * Builds interface pieces for adverts out of scene objects and components. A Box from Stretch, Top
 * or Bottom describes the placement, MakeElement applies it to a new child object, and AddImage or
 * AddText puts content on it. MakeButton combines these steps, and MakeOverlayCanvas supplies a
 * root to hang the elements on.
 */
#include "platform/ads/AdWidgets.h"

#include "platform/assets/Assets.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform::ads::widgets {

// The anchors span the whole parent, so the size is a difference from the parent's: an inset of 12
// gives -24 on each axis, 12 for each side around the centred pivot.
Box Stretch(float inset) {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {0, 0}};
}

// Anchor and pivot both sit on the top edge, so the offset is negated to move the box down into
// the parent.
Box Top(Vec2 size, float fromEdge) {
    return {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, size, {0, -fromEdge}};
}

Box Bottom(Vec2 size, float fromEdge) {
    return {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, size, {0, fromEdge}};
}

GameObject* MakeOverlayCanvas(World& world, const std::string& name, int sortOrder) {
    GameObject* o = world.Create(name);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 1;
    canvas->blocksInput = true;
    // A scene change does not clear this canvas away, so whoever makes it must also remove it.
    world.MarkSurvivesLoad(*o);
    return o;
}

GameObject* MakeElement(World& world, GameObject& parent, const std::string& name, const Box& box) {
    GameObject* o = world.Create(name);
    o->transform().SetParent(&parent.transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = box.anchorMin;
    rt->anchorMax = box.anchorMax;
    rt->pivot = box.pivot;
    rt->sizeDelta = box.size;
    rt->SetAnchoredPosition(box.position);
    return o;
}

Image* AddImage(GameObject& object, const std::string& sprite, Color color, bool sliced) {
    auto* image = object.AddComponent<Image>();
    if (!sprite.empty()) {
        image->SetSprite(sprite); // an unknown name is logged and leaves a plain colour
    }
    // Slicing needs a sprite; without one the image falls back to Simple even when sliced was
    // asked for.
    image->type = sliced && image->sprite ? ImageType::Sliced : ImageType::Simple;
    image->color = color;
    return image;
}

Text* AddText(GameObject& object, const std::string& text, float size, Color color, TextAnchor alignment,
              const std::string& font) {
    auto* t = object.AddComponent<Text>();
    // A font that is not registered is skipped, and the component keeps the font it was created
    // with.
    if (AssetRegistry<Font>::Global().Has(font)) {
        t->font = AssetRef<Font>(font);
    }
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    // Text lets clicks through, so a label does not block the button face beneath it.
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(World& world, GameObject& parent, const std::string& name, const Box& box, Color color,
                   const std::string& label) {
    GameObject* o = MakeElement(world, parent, name, box);
    Image* face = AddImage(*o, "Button", color, true);
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = face;
    GameObject* text = MakeElement(world, *o, "Label", Stretch(12));
    AddText(*text, label, 46, Color::White(), TextAnchor::MiddleCenter, "Bold");
    return button;
}

} // namespace platform::ads::widgets
