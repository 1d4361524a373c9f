// How a field type is read from data, written for the driver, and copied with a template.
// Every field type a behaviour registers needs a FieldTraits specialisation; an unsupported
// type is a compile error, not a surprise at run time.
//
//   FromJson(value, json, ctx) -> "" or an error text ("expected a number, got \"x\"")
//   ToJson(value) -> json
//   Copy(dst, src, map): plain assignment, except references, which follow the map
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/reflect/EnumNames.h"
#include "platform/reflect/Json.h"
#include "platform/reflect/LoadContext.h"

namespace platform {

template <class T, class Enable = void>
struct FieldTraits; // no definition: the type is not supported as a field

std::string DescribeJson(const Json& j); // short text of a value for error messages

template <>
struct FieldTraits<bool> {
    static constexpr const char* kName = "bool";
    static std::string FromJson(bool& v, const Json& j, LoadContext*) {
        if (!j.is_boolean()) {
            return "expected true or false, got " + DescribeJson(j);
        }
        v = j.get<bool>();
        return "";
    }
    static Json ToJson(const bool& v) { return v; }
    static void Copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<int> {
    static constexpr const char* kName = "int";
    static std::string FromJson(int& v, const Json& j, LoadContext*) {
        if (j.is_number_unsigned()) {
            // Read as unsigned: 2^64 − 1 read as signed would wrap round to −1 and pass.
            if (j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
                return "integer out of range: " + DescribeJson(j);
            }
            v = static_cast<int>(j.get<unsigned long long>());
            return "";
        }
        if (j.is_number_integer()) {
            auto wide = j.get<long long>();
            if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
                return "integer out of range: " + DescribeJson(j);
            }
            v = static_cast<int>(wide);
            return "";
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2147483648.0) {
                v = static_cast<int>(d);
                return "";
            }
        }
        return "expected an integer, got " + DescribeJson(j);
    }
    static Json ToJson(const int& v) { return v; }
    static void Copy(int& d, const int& s, const CloneMap&) { d = s; }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr const char* kName = "float";
    static std::string FromJson(F& v, const Json& j, LoadContext*) {
        if (!j.is_number()) {
            return "expected a number, got " + DescribeJson(j);
        }
        // Checked against what the field can hold before converting (1e300 is finite as a
        // double, and converting it to a float is undefined), and stored only once it passes.
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) {
            return "expected a finite number, got " + DescribeJson(j);
        }
        v = static_cast<F>(d);
        return "";
    }
    static Json ToJson(const F& v) { return v; }
    static void Copy(F& d, const F& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* kName = "string";
    static std::string FromJson(std::string& v, const Json& j, LoadContext*) {
        if (!j.is_string()) {
            return "expected a string, got " + DescribeJson(j);
        }
        v = j.get<std::string>();
        return "";
    }
    static Json ToJson(const std::string& v) { return v; }
    static void Copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};

namespace detail {
// The errors of ReadNumbers, out of line: the same text built in every vector and colour
// reader would be inlined into each.
std::string NumberCountError(const Json& j, size_t minCount, size_t maxCount);
std::string NumberAtError(const Json& j, size_t index);
std::string IntArgumentError(const Json& arg);
std::string ElementError(size_t index, const std::string& error); // "[index]: error"

// Reads a fixed-size array of numbers: vectors, colours. Nothing is stored unless every
// element fits a float.
template <size_t N>
std::string ReadNumbers(const Json& j, float (&out)[N], size_t minCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > N) {
        return NumberCountError(j, minCount, N);
    }
    float read[N];
    for (size_t i = 0; i < j.size(); ++i) {
        if (!FieldTraits<float>::FromJson(read[i], j[i], nullptr).empty()) {
            return NumberAtError(j, i);
        }
    }
    for (size_t i = 0; i < j.size(); ++i) {
        out[i] = read[i];
    }
    return "";
}
} // namespace detail

template <>
struct FieldTraits<Vec2> {
    static constexpr const char* kName = "Vec2";
    static std::string FromJson(Vec2& v, const Json& j, LoadContext*) {
        float n[2] = {0, 0};
        auto err = detail::ReadNumbers(j, n, 2);
        if (err.empty()) {
            v = {n[0], n[1]};
        }
        return err;
    }
    static Json ToJson(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void Copy(Vec2& d, const Vec2& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<Vec3> {
    static constexpr const char* kName = "Vec3";
    static std::string FromJson(Vec3& v, const Json& j, LoadContext*) {
        float n[3] = {0, 0, 0};
        auto err = detail::ReadNumbers(j, n, 3);
        if (err.empty()) {
            v = {n[0], n[1], n[2]};
        }
        return err;
    }
    static Json ToJson(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(Vec3& d, const Vec3& s, const CloneMap&) { d = s; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
    static constexpr const char* kName = "rotation";
    static std::string FromJson(Quat& v, const Json& j, LoadContext*) {
        float n[3] = {0, 0, 0};
        auto err = detail::ReadNumbers(j, n, 3);
        if (err.empty()) {
            v = Quat::Euler(n[0], n[1], n[2]);
        }
        return err;
    }
    static Json ToJson(const Quat& v) {
        Vec3 e = v.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    static void Copy(Quat& d, const Quat& s, const CloneMap&) { d = s; }
};

// Colours: [r, g, b] or [r, g, b, a], components 0 … 1.
template <>
struct FieldTraits<Color> {
    static constexpr const char* kName = "Color";
    static std::string FromJson(Color& v, const Json& j, LoadContext*) {
        float n[4] = {0, 0, 0, 1};
        auto err = detail::ReadNumbers(j, n, 3);
        if (err.empty()) {
            v = {n[0], n[1], n[2], n[3]};
        }
        return err;
    }
    static Json ToJson(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};

// Enumerations: by name when the enum has EnumNames, else by number.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* kName = "enum";
    static std::string FromJson(E& v, const Json& j, LoadContext*) {
        using U = std::underlying_type_t<E>;
        if (j.is_string()) {
            if constexpr (HasEnumNames<E>::value) {
                const auto& names = EnumNames<E>::Get();
                for (size_t i = 0; i < names.size(); ++i) {
                    if (names[i] == j.get<std::string>()) {
                        v = static_cast<E>(i);
                        return "";
                    }
                }
            }
            return "unknown value " + DescribeJson(j);
        }
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<U>());
            return "";
        }
        return "expected a name or an integer, got " + DescribeJson(j);
    }
    static Json ToJson(const E& v) {
        if constexpr (HasEnumNames<E>::value) {
            const auto& names = EnumNames<E>::Get();
            auto i = static_cast<size_t>(v);
            if (i < names.size()) {
                return names[i];
            }
        }
        return static_cast<long long>(v);
    }
    static void Copy(E& d, const E& s, const CloneMap&) { d = s; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr const char* kName = "array";
    static std::string FromJson(std::vector<T>& v, const Json& j, LoadContext* ctx) {
        if (!j.is_array()) {
            return "expected an array, got " + DescribeJson(j);
        }
        // Filled in place and then moved: a moved vector keeps its buffer, so deferred
        // references may hold on to the elements.
        std::vector<T> fresh(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            auto err = FieldTraits<T>::FromJson(fresh[i], j[i], ctx);
            if (!err.empty()) {
                return detail::ElementError(i, err);
            }
        }
        v = std::move(fresh);
        return "";
    }
    static Json ToJson(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& e : v) {
            out.push_back(FieldTraits<T>::ToJson(e));
        }
        return out;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, const CloneMap& map) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            FieldTraits<T>::Copy(d[i], s[i], map);
        }
    }
};

} // namespace platform
