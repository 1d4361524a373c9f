/*
 * Builds a text panel on its own canvas in code and removes it after a set time. The canvas name
 * is the toast's identity: showing another under the same name replaces the first, while different
 * names can be on screen together. The returned object lives only until the time runs out or a
 * replacement comes, so a caller must not hold on to the pointer.
 */
#include "core/Toast.h"

#include "platform/scene/Objects.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

using namespace platform;

GameObject* Toast::Show(const std::string& canvasName, std::string message, float seconds, const Look& look) {
    if (GameObject* old = GameObject::Find(canvasName)) {
        Destroy(old);
    }
    GameObject* canvasObject = GameObject::Create(canvasName);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortOrder = 1000;
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 1;
    canvas->blocksInput = false;

    GameObject* bg = GameObject::Create("bg");
    bg->transform().SetParent(&canvasObject->transform(), false);
    auto* bgRect = bg->AddComponent<RectTransform>();
    bgRect->sizeDelta = look.size;
    // Above 0 the panel is anchored to the middle of the bottom edge; otherwise it keeps its
    // default anchors.
    if (look.fromBottom > 0) {
        bgRect->anchorMin = bgRect->anchorMax = {0.5f, 0};
    }
    bgRect->SetAnchoredPosition({0, look.fromBottom});
    auto* image = bg->AddComponent<Image>();
    image->color = {0, 0, 0, 0.8f};
    if (!look.sprite.empty()) {
        image->SetSprite(look.sprite);
        image->type = ImageType::Sliced;
        image->color = {0.05f, 0.08f, 0.13f, 0.92f};
    }

    GameObject* textObject = GameObject::Create("text");
    textObject->transform().SetParent(&bg->transform(), false);
    auto* textRect = textObject->AddComponent<RectTransform>();
    // Anchored to opposite corners with no extra size, the text box fills the panel whatever
    // look.size is.
    textRect->anchorMin = {0, 0};
    textRect->anchorMax = {1, 1};
    textRect->sizeDelta = {0, 0};
    textRect->SetAnchoredPosition({0, 0});
    auto* text = textObject->AddComponent<Text>();
    text->text = std::move(message);
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::White();
    text->fontSize = look.fontSize;
    text->font = AssetRef<Font>("Default");

    Destroy(canvasObject, seconds);
    return canvasObject;
}

} // namespace game
