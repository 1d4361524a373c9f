/*
 * Enters the AdMobAds class in the global type registry by name.
 */
#include "ads/AdBehaviours.h"

#include "ads/AdMobAds.h"
#include "platform/reflect/TypeRegistry.h"

namespace game {

void RegisterAdBehaviours() { platform::TypeRegistry::Global().Register<AdMobAds>("AdMobAds"); }

} // namespace game
