// Makes bundles from the game's content, for the bundle tool (tools/bundle) and the tests:
// the templates asked for, the templates they name, and whatever each registered kind says
// they need (the materials they name, and the game's own kinds' entries).
#pragma once

#include "platform/bundle/BundleFile.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class Content;

// The entries, or nullopt with `error` naming the template that could not be read.
std::optional<std::vector<BundleEntry>> CollectBundleEntries(const Content& content,
                                                             const std::vector<std::string>& templateNames,
                                                             std::string& error);

} // namespace platform
