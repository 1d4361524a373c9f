// A collider field whose writes are counted. Still scenery is then read again only after some
// collider's data was edited, instead of every physics step: a world of ten thousand rocks
// costs a step no more than a world of a thousand.
//
// Reads convert to the value (`Vec3 s = box->size;`, `box->size->x`); writes go through `=`.
#pragma once

#include <cstdint>

#include "platform/reflect/FieldTraits.h"

namespace platform {

namespace physics_internal {
// Every write to any collider's shape field, in any world.
inline uint64_t shapeFieldWrites = 0;
} // namespace physics_internal

template <class T>
class ShapeField {
public:
    ShapeField() = default;
    ShapeField(const T& v) : value_(v) {} // NOLINT: implicit, as the plain field it stands for
    ShapeField(const ShapeField&) = default;
    ShapeField& operator=(const ShapeField& o) { return *this = o.value_; }
    ShapeField& operator=(const T& v) {
        value_ = v;
        ++physics_internal::shapeFieldWrites;
        return *this;
    }
    operator const T&() const { return value_; } // NOLINT: reads as the plain value
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    friend struct FieldTraits<ShapeField<T>>;
    T value_{};
};

template <class T>
struct FieldTraits<ShapeField<T>> {
    static constexpr const char* kName = FieldTraits<T>::kName;
    static std::string FromJson(ShapeField<T>& v, const Json& j, LoadContext* ctx) {
        T value = v;
        std::string err = FieldTraits<T>::FromJson(value, j, ctx);
        if (err.empty()) {
            v = value;
        }
        return err;
    }
    static Json ToJson(const ShapeField<T>& v) { return FieldTraits<T>::ToJson(v.get()); }
    // Copies go to components made by Instantiate, not yet registered with any physics world,
    // which reads new colliders whole: counting them would have every collider read again.
    static void Copy(ShapeField<T>& d, const ShapeField<T>& s, const CloneMap&) { d.value_ = s.value_; }
};

} // namespace platform
