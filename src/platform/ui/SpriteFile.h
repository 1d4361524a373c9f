// Reads the sprite descriptions of sprites.json (see SpriteLibrary.h for the format) into
// shapes to paint. Errors name the file, the sprite and the shape; a bad shape is left out
// and a sprite with a bad size or border gets a safe one, so the rest still loads.
#pragma once

#include "platform/reflect/Json.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/VectorShape.h"

#include <string>
#include <vector>

namespace platform {

struct SpriteDefinition {
    std::string name;
    int width = 16;
    int height = 16;
    SpriteBorder border;
    std::vector<VectorShape> shapes;
};

// `label` stands for the file in messages; every problem is appended to `errors`.
std::vector<SpriteDefinition> ParseSpriteFile(const Json& document, const std::string& label,
                                              std::vector<std::string>& errors);

} // namespace platform
