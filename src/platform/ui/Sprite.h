// A named picture for interface images: a rectangle of an atlas texture, its size in pixels
// and, for panels that stretch, the borders that keep their size when the middle is stretched
// (9-slice). Sprites are made from data by LoadSprites (SpriteLibrary.h).
#pragma once

#include "platform/math/Vec2.h"
#include "platform/render/Texture2D.h"

#include <memory>

namespace platform {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0; // pixels of the sprite
    bool IsZero() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

struct Sprite {
    static constexpr const char* kAssetKind = "sprite";

    std::shared_ptr<Texture2D> texture;
    Vec2 uvMin; // texture coordinates of the top-left corner (v = 0 at the top of the texture)
    Vec2 uvMax; // and of the bottom-right corner
    Vec2 size;  // pixels
    SpriteBorder border;
};

} // namespace platform
