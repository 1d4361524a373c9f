#include "app/App.h"
#include "core/CoreBehaviours.h"

namespace app {

void RegisterGameBehaviours() { game::RegisterCoreBehaviours(); }

} // namespace app
