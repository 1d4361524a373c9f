// Data files, driver requests and method arguments all travel as JSON values.
#pragma once

#include <nlohmann/json.hpp>

namespace platform {
using Json = nlohmann::json;
}
