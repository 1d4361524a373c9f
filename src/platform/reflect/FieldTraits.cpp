/*
 * Builds the error texts for the field readers, cutting quoted values short so that a large array
 * cannot flood a message.
 */
#include "platform/reflect/FieldTraits.h"

namespace platform {

std::string DescribeJson(const Json& j) {
    std::string text = j.dump();
    // A text of 61 characters becomes 57 plus three dots, so the result never exceeds 60.
    if (text.size() > 60) {
        text = text.substr(0, 57) + "...";
    }
    return text;
}

namespace detail {

std::string NumberCountError(const Json& j, size_t minCount, size_t maxCount) {
    std::string count = std::to_string(minCount);
    // A Color reads "3-4", a Vec3 just "3".
    if (minCount != maxCount) {
        count.append("-").append(std::to_string(maxCount));
    }
    return "expected an array of " + count + " numbers, got " + DescribeJson(j);
}

std::string NumberAtError(const Json& j, size_t index) {
    const Json& element = j[index];
    // 1e300 is a number but does not fit a float, hence the other wording.
    std::string what = element.is_number() ? "a finite number" : "a number";
    return "expected " + what + " at [" + std::to_string(index) + "], got " + DescribeJson(element);
}

// Nested arrays chain their prefixes, as in "[2]: [0]: expected a number".
std::string ElementError(size_t index, const std::string& error) {
    std::string out = "[";
    out.append(std::to_string(index)).append("]: ").append(error);
    return out;
}

std::string IntArgumentError(const Json& arg) {
    return "expected a whole number an int can hold, got " + DescribeJson(arg);
}

} // namespace detail
} // namespace platform
