// Shows a sprite (or a plain colour without one) in the element's rectangle, tinted by
// `color`. Sliced images keep the sprite's borders at their pixel size (times borderScale)
// and stretch the middle: panels and buttons of any size. Filled images show only part of
// the sprite: horizontal (origin 0 left, 1 right), vertical (0 bottom, 1 top) or radial
// over the full circle (origin 0 bottom, 1 right, 2 top, 3 left), `fillAmount` 0 … 1 of it:
// a fuel gauge, a hull bar, a countdown ring.
#pragma once

#include "platform/assets/Assets.h"
#include "platform/reflect/EnumNames.h"
#include "platform/reflect/Registrar.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

#include <string>
#include <vector>

namespace platform {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    AssetRef<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    // Simple images: fit the sprite's proportions inside the rectangle instead of stretching.
    bool preserveAspect = false;
    float borderScale = 1;

    static void Reflect(Registrar<Image>& r);

    void SetSprite(const std::string& name); // unknown names are logged and clear the sprite
    // For value events in scene data (a slider driving a gauge); clamped to 0 … 1.
    void SetFillAmount(float amount);
    void Populate(DrawList2D& list, const ElementSpace& space) const override;
};

} // namespace platform

template <> struct platform::EnumNames<platform::ImageType> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"Simple", "Sliced", "Filled"};
        return names;
    }
};

template <> struct platform::EnumNames<platform::FillMethod> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"Horizontal", "Vertical", "Radial360"};
        return names;
    }
};
