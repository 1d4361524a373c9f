// Optional names for an enumeration's values, so data files can say "ingame" instead of 3.
// Specialise EnumNames<E> with a static Get() returning the names in value order (0, 1, …).
#pragma once

#include <string>
#include <type_traits>
#include <vector>

namespace platform {

template <class E>
struct EnumNames; // specialise: static const std::vector<std::string>& Get();

template <class E, class = void>
struct HasEnumNames : std::false_type {};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::Get())>> : std::true_type {};

} // namespace platform
