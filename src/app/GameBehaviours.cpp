#include "app/App.h"
#include "core/CoreBehaviours.h"
#include "platform/audio/AudioComponents.h"
#include "platform/anim/AnimComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"

namespace app {

void RegisterGameBehaviours() {
    platform::RegisterRenderComponents();
    platform::RegisterAudioComponents();
    platform::RegisterUiComponents();
    platform::RegisterAnimComponents();
    game::RegisterCoreBehaviours();
}

} // namespace app
