// A C++ class that components are looked up by (FindObjectsOfType<T>): a number of its own
// per program, and a test that tells whether a component is a T. The world asks the test once
// per component class, never per component.
#pragma once

#include <cstddef>

namespace platform {

class Component;

struct TypeQuery {
    size_t id;
    bool (*matches)(const Component&);

    template <class T>
    static const TypeQuery& Of() {
        static const TypeQuery query{NextId(), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
        return query;
    }

private:
    static size_t NextId();
};

} // namespace platform
