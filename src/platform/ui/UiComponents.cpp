/*
 * Enters the interface component classes in the process-wide TypeRegistry, each under the name by
 * which scene data asks for it.
 */
#include "platform/ui/UiComponents.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/AxisScrollbarHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonKey.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/Text.h"
#include "platform/ui/ValueKeys.h"
#include "platform/ui/ViewportFrame.h"

namespace platform {

void RegisterUiComponents() {
    auto& r = TypeRegistry::Global();
    // The string is the name that data must spell, so changing one breaks scenes that use the old
    // name, even if the class keeps its own. A component added to this set needs both its include
    // above and its line here.
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<Slider>("Slider");
    r.Register<Scrollbar>("Scrollbar");
    r.Register<AxisScrollbarHandler>("AxisScrollbarHandler");
    r.Register<SteeringWheel>("SteeringWheel");
    r.Register<ButtonKey>("ButtonKey");
    r.Register<ValueKeys>("ValueKeys");
    r.Register<PointerEvents>("PointerEvents");
    r.Register<ViewportFrame>("ViewportFrame");
}

} // namespace platform
