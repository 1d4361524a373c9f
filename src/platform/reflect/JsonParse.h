// Parses JSON text without exceptions, so that a bad file reads the same in every build (the
// browser build has no exception handling, where a throw ends the program).
#pragma once

#include "platform/reflect/Json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct JsonParseError {
    size_t byte = 0;     // 1-based offset of the byte where the parser gave up, as nlohmann counts
    std::string message; // the parser's own words, e.g. "syntax error while parsing value - …"
};

// The value, or nothing with `error` filled in.
std::optional<Json> ParseJson(std::string_view text, JsonParseError& error);

} // namespace platform
