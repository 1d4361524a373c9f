/*
 * Looks up a class's registered members by name and range-checks numbers before they reach a
 * field.
 */
#include "platform/reflect/TypeInfo.h"

#include <cmath>

namespace platform {
namespace {
// front() only names the return type and is not run, so an empty list is fine. The first match
// wins.
template <class List>
auto FindByName(const List& list, const std::string& n) -> decltype(&list.front()) {
    for (const auto& e : list) {
        if (e.name == n) {
            return &e;
        }
    }
    return nullptr;
}

std::string Number(double v) {
    Json j = v;
    if (v == static_cast<double>(static_cast<long long>(v)) && std::abs(v) < 1e15) {
        // A double dumps 100 as "100.0"; going through an integer gives "100".
        j = static_cast<long long>(v);
    }
    return j.dump();
}
} // namespace

std::string FieldInfo::Set(Component& c, const Json& value, LoadContext* ctx) const {
    // Only a bare number is checked here. The negated test refuses NaN too, even with the default
    // infinite range.
    if (value.is_number() && !(value.get<double>() >= min && value.get<double>() <= max)) {
        return "expected a number from " + Number(min) + " to " + Number(max) + ", got " + value.dump();
    }
    return fromJson(c, value, ctx);
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const { return FindByName(fields, n); }
const MethodInfo* TypeInfo::FindMethod(const std::string& n) const { return FindByName(methods, n); }
const StaticFieldInfo* TypeInfo::FindStatic(const std::string& n) const { return FindByName(statics, n); }

} // namespace platform
