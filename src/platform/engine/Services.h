// The running engine's services, for behaviours: input, the preference store, the system.
#pragma once

#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/system/SystemServices.h"

namespace platform {

Input& GetInput();
PrefStore& Prefs();
SystemServices& System();

} // namespace platform
