#include "ship/SteeringInput.h"

#include "platform/ui/SteeringWheel.h"

namespace game {

// A level without a wheel steers straight ahead rather than failing.
float ReadSteeringValue() {
    platform::SteeringWheel* wheel = platform::SteeringWheel::Current();
    return wheel ? wheel->Value() : 0.0f;
}

} // namespace game
