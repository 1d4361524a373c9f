// Binds a class's public fields and callable methods by name, in one function beside the class:
//
//   void GameManager::Reflect(Registrar<GameManager>& r) {
//       r.Field<&GameManager::deleteData>("deleteData")
//        .Method<&GameManager::changeScene>("changeScene")
//        .Static<&GameManager::buttonClick>("buttonClick");
//   }
//
// Methods may be `void f()`, `void f(A)`, `Routine f()` or `Routine f(A)`, where A is any
// field type (int, float, bool, string, vectors, …).
#pragma once

#include <string>
#include <type_traits>

#include "platform/reflect/FieldTraits.h"
#include "platform/reflect/TypeInfo.h"

namespace platform {

namespace detail {

// Fills a TypeInfo with named entries for a class's fields, methods and static fields. Each
// template takes a pointer at compile time, works out the type behind it and stores small
// functions that pass JSON to or from FieldTraits; method arguments go through ArgFromJson first.
// A Registrar only refers to the TypeInfo, which must outlive it.
template <class M>
struct MemberPointer;
template <class C, class F>
struct MemberPointer<F C::*> {
    using Class = C;
    using Type = F;
};

// Left undefined, so a method of another shape, such as a const one or one with two arguments,
// fails to compile instead of registering.
template <class Fn>
struct MethodSignature;
template <class C, class R>
struct MethodSignature<R (C::*)()> {
    using Result = R;
    using Arg = void;
};
template <class C, class R, class A>
struct MethodSignature<R (C::*)(A)> {
    using Result = R;
    using Arg = std::remove_cv_t<std::remove_reference_t<A>>;
};

// Method arguments are read more leniently than fields: a tweened float may feed an int.
template <class A>
std::string ArgFromJson(A& out, const Json& arg) {
    if (arg.is_null()) {
        return "needs an argument";
    }
    if constexpr (std::is_same_v<A, int>) {
        if (arg.is_number()) {
            // Truncated toward zero as a cast would, but only what an int can hold.
            const double v = std::trunc(arg.get<double>());
            // Tested after truncation, so 2.9 gives 2 while 3e9 is refused. The negated form also
            // refuses NaN, for which both comparisons are false.
            if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())) {
                return IntArgumentError(arg);
            }
            out = static_cast<int>(v);
            return "";
        }
    }
    if constexpr (std::is_same_v<A, bool>) {
        if (arg.is_number()) {
            out = arg.get<double>() != 0;
            return "";
        }
    }
    // Other types, and non-numbers for int and bool, follow the field rules. There is no
    // LoadContext here, so the reader gets null.
    return FieldTraits<A>::FromJson(out, arg, nullptr);
}

} // namespace detail

template <class T>
class Registrar {
public:
    explicit Registrar(TypeInfo& info) : info_(info) {}

    template <auto Member>
    Registrar& Field(const char* name) {
        using FieldType = typename detail::MemberPointer<decltype(Member)>::Type;
        // name and typeName are both strings, so swapping them in FieldInfo would still compile
        // here. The lambdas capture nothing, since Member is a template argument, which lets them
        // become plain function pointers.
        info_.fields.push_back(
            {name, FieldTraits<FieldType>::kName,
             [](Component& c, const Json& j, LoadContext* ctx) {
                 // The cast is unchecked: c must really be a T or derived from it.
                 return FieldTraits<FieldType>::FromJson(static_cast<T&>(c).*Member, j, ctx);
             },
             [](const Component& c) { return FieldTraits<FieldType>::ToJson(static_cast<const T&>(c).*Member); },
             [](Component& d, const Component& s, const CloneMap& m) {
                 FieldTraits<FieldType>::Copy(static_cast<T&>(d).*Member, static_cast<const T&>(s).*Member, m);
             }});
        return *this;
    }

    // The range of the field registered last (see FieldInfo::min, max).
    Registrar& Within(double min, double max) {
        // Must come after a Field call, because it changes the last entry and there has to be one.
        // After Within(0, 500), FieldInfo::Set refuses 501.
        info_.fields.back().min = min;
        info_.fields.back().max = max;
        return *this;
    }

    template <auto Fn>
    Registrar& Method(const char* name) {
        using Sig = detail::MethodSignature<decltype(Fn)>;
        using A = typename Sig::Arg;
        MethodInfo m;
        m.name = name;
        m.takesArgument = !std::is_void_v<A>;
        // Just one of start and call is set, and isRoutine tells which; the other stays null.
        if constexpr (std::is_same_v<typename Sig::Result, Routine>) {
            m.isRoutine = true;
            m.start = [](Component& c, const Json& arg, std::string& error) -> Routine {
                if constexpr (std::is_void_v<A>) {
                    return (static_cast<T&>(c).*Fn)();
                } else {
                    A a{};
                    error = detail::ArgFromJson(a, arg);
                    if (!error.empty()) {
                        return Routine();
                    }
                    return (static_cast<T&>(c).*Fn)(a);
                }
            };
        } else {
            m.call = [](Component& c, const Json& arg) -> std::string {
                if constexpr (std::is_void_v<A>) {
                    (static_cast<T&>(c).*Fn)();
                    return "";
                } else {
                    A a{};
                    auto error = detail::ArgFromJson(a, arg);
                    if (error.empty()) {
                        (static_cast<T&>(c).*Fn)(a);
                    }
                    return error;
                }
            };
        }
        info_.methods.push_back(std::move(m));
        return *this;
    }

    // Ptr is the address of the variable itself, so reading and writing it needs no object.
    template <auto Ptr>
    Registrar& Static(const char* name) {
        using FieldType = std::remove_pointer_t<decltype(Ptr)>;
        info_.statics.push_back({name, FieldTraits<FieldType>::kName,
                                 [](const Json& j) { return FieldTraits<FieldType>::FromJson(*Ptr, j, nullptr); },
                                 [] { return FieldTraits<FieldType>::ToJson(*Ptr); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

} // namespace platform
