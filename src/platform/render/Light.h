// Lights: one directional light (the sun; the first enabled one, shining along its object's
// forward axis) and up to 8 point lights per camera (the nearest to it) light the Lit shaders.
//
//   {"type": "Light", "lightType": "Point", "color": [1, 0.8, 0.5], "intensity": 2, "range": 15}
#pragma once

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/reflect/EnumNames.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"

namespace platform {

enum class LightType { Directional, Point };

template <>
struct EnumNames<LightType> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"Directional", "Point"};
        return names;
    }
};

class Light : public Component {
public:
    static constexpr int kMaxPointLights = 8;

    LightType lightType = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10; // point lights: no light past this distance

    static void Reflect(Registrar<Light>& r) {
        r.Field<&Light::lightType>("lightType")
            .Field<&Light::color>("color")
            .Field<&Light::intensity>("intensity")
            .Field<&Light::range>("range");
    }
};

} // namespace platform
