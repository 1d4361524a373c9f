#include "platform/reflect/TypeInfo.h"

namespace platform {
namespace {
template <class List>
auto FindByName(const List& list, const std::string& n) -> decltype(&list.front()) {
    for (const auto& e : list) {
        if (e.name == n) {
            return &e;
        }
    }
    return nullptr;
}
} // namespace

const FieldInfo* TypeInfo::FindField(const std::string& n) const { return FindByName(fields, n); }
const MethodInfo* TypeInfo::FindMethod(const std::string& n) const { return FindByName(methods, n); }
const StaticFieldInfo* TypeInfo::FindStatic(const std::string& n) const { return FindByName(statics, n); }

} // namespace platform
