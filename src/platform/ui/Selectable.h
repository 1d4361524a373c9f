// Shared by widgets the player operates (buttons, sliders, scrollbars): the interactable
// switch and the tints their target graphic shows while normal, pressed and disabled (tints
// multiply the graphic's own colour). Without a target graphic the widget's own graphic is used.
#pragma once

#include "platform/math/Color.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RefTraits.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

#include <vector>

namespace platform {

class Selectable : public Component, public IPointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const override { return interactable && isActiveAndEnabled(); }
    void SetInteractable(bool on);
    bool IsPressed() const { return !pressedBy_.empty(); }

    void Awake() override;
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

protected:
    template <class T> static void ReflectSelectable(Registrar<T>& r) {
        r.template Field<&T::interactable>("interactable")
            .template Field<&T::targetGraphic>("targetGraphic")
            .template Field<&T::normalColor>("normalColor")
            .template Field<&T::pressedColor>("pressedColor")
            .template Field<&T::disabledColor>("disabledColor");
    }
    void ApplyTint();
    // The first finger still holding the widget, or -1.
    int DrivingFinger() const { return pressedBy_.empty() ? -1 : pressedBy_.front(); }

private:
    std::vector<int> pressedBy_; // fingers holding it, oldest first
};

} // namespace platform
