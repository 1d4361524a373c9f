// The information texts of one level, shown line by line in level selection's pop-up.
#pragma once

#include "platform/reflect/Record.h"

#include <string>
#include <vector>

namespace game {

struct Levels {
    std::vector<std::string> levelInfoText = std::vector<std::string>(10);

    static void Reflect(platform::RecordFields<Levels>& r) {
        r.Field<&Levels::levelInfoText>("levelInfoText");
    }
};

} // namespace game
