// Parses JSON text without exceptions, so that a bad file reads the same in every build (the
// browser build has no exception handling, where a throw ends the program).
//
// Every document is also held to limits that no real content comes near: nesting depth (the
// readers walk values recursively, so a deep one would overflow the stack) and elements per
// array (each element becomes objects, components or particles later on).
#pragma once

#include "platform/reflect/Json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr size_t kMaxJsonDepth = 100;
constexpr size_t kMaxJsonArray = 10'000;

struct JsonParseError {
    size_t byte = 0;     // 1-based offset of the byte where the parser gave up, as nlohmann counts;
                         // 0 when a limit stopped it (then `path` says where)
    std::string path;    // for a limit: the JSON pointer of the value that broke it, e.g. "/objects/3"
    std::string message; // the parser's own words, e.g. "syntax error while parsing value - …"
};

// The value, or nothing with `error` filled in.
std::optional<Json> ParseJson(std::string_view text, JsonParseError& error);

} // namespace platform
