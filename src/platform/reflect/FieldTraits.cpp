#include "platform/reflect/FieldTraits.h"

namespace platform {

std::string DescribeJson(const Json& j) {
    std::string text = j.dump();
    if (text.size() > 60) {
        text = text.substr(0, 57) + "...";
    }
    return text;
}

} // namespace platform
