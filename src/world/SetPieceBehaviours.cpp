/*
 * Enters the set-piece classes in the global type registry, one call for each class. It only fills
 * the registry and creates no behaviour itself. RegisterWorldBehaviours calls it as one step of
 * registering the level's behaviours.
 */
#include "world/SetPieceBehaviours.h"

#include "platform/reflect/TypeRegistry.h"
#include "world/Animation2.h"
#include "world/Animation2_3.h"
#include "world/Animation3.h"
#include "world/Animation4.h"
#include "world/Animation5.h"
#include "world/Animation6.h"
#include "world/Animation8.h"
#include "world/Animation8_1.h"
#include "world/Animation8_2.h"
#include "world/Animation8_3.h"
#include "world/Fallbridge.h"
#include "world/Falloncollision.h"
#include "world/Grouprotater.h"
#include "world/Moveto.h"
#include "world/RopeJarAnimScript.h"
#include "world/Rotateto.h"
#include "world/enabellift.h"

namespace game {

// The type argument and the string are independent: renaming a class in C++ leaves its registered
// name as it was unless the string is changed too. A new set piece needs both its header included
// above and a line here.
void RegisterSetPieces() {
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<Grouprotater>("Grouprotater");
    registry.Register<RopeJarAnimScript>("RopeJarAnimScript");
    registry.Register<Moveto>("Moveto");
    registry.Register<Rotateto>("Rotateto");
    registry.Register<Falloncollision>("Falloncollision");
    registry.Register<Fallbridge>("Fallbridge");
    registry.Register<enabellift>("enabellift");
    registry.Register<Animation2>("Animation2");
    registry.Register<Animation2_3>("Animation2_3");
    registry.Register<Animation3>("Animation3");
    registry.Register<Animation4>("Animation4");
    registry.Register<Animation5>("Animation5");
    registry.Register<Animation6>("Animation6");
    registry.Register<Animation8>("Animation8");
    registry.Register<Animation8_1>("Animation8_1");
    registry.Register<Animation8_2>("Animation8_2");
    registry.Register<Animation8_3>("Animation8_3");
}

} // namespace game
