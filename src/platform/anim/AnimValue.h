// The value of an animation key as written in data: a flag (true/false), one number, or an
// array of two to four numbers ([x, y], [x, y, z], [r, g, b, a]). Which form fits is checked
// against the animated property when the animator wakes.
#pragma once

#include "platform/reflect/FieldTraits.h"

#include <cmath>
#include <string>

namespace platform {

struct AnimValue {
    float v[4] = {0, 0, 0, 0};
    int count = 0;
    bool isFlag = false;
};

template <> struct FieldTraits<AnimValue> {
    static constexpr const char* kName = "animation value";
    static std::string FromJson(AnimValue& out, const Json& j, LoadContext*) {
        AnimValue value;
        if (j.is_boolean()) {
            value.isFlag = true;
            value.count = 1;
            value.v[0] = j.get<bool>() ? 1.0f : 0.0f;
        } else if (j.is_number() && FieldTraits<float>::FromJson(value.v[0], j, nullptr).empty()) {
            value.count = 1;
        } else if (j.is_array() && !j.empty() && j.size() <= 4) {
            for (size_t i = 0; i < j.size(); ++i) {
                if (!FieldTraits<float>::FromJson(value.v[i], j[i], nullptr).empty()) {
                    return "expected a number at [" + std::to_string(i) + "], got " + DescribeJson(j[i]);
                }
            }
            value.count = static_cast<int>(j.size());
        } else {
            return "expected true/false, a number or an array of 2 to 4 numbers, got " + DescribeJson(j);
        }
        out = value;
        return "";
    }
    static Json ToJson(const AnimValue& v) {
        if (v.isFlag) {
            return v.v[0] != 0;
        }
        if (v.count == 1) {
            return v.v[0];
        }
        Json a = Json::array();
        for (int i = 0; i < v.count; ++i) {
            a.push_back(v.v[i]);
        }
        return a;
    }
    static void Copy(AnimValue& d, const AnimValue& s, const CloneMap&) { d = s; }
};

} // namespace platform
