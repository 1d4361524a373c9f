// References in data files: a path to an object of the same file ("HUD/Canvas/FuelBar"), a
// template by name ({"template": "StarIcon"}), or null. A component reference names the
// object; the first component of the referenced type on it is taken.
#pragma once

#include <string>

#include "platform/reflect/FieldTraits.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

namespace platform {

// Reads, writes and clones reference fields. Reading checks only the form of the JSON at once;
// finding the target is deferred through the load context, because the object named may not be
// built yet when the field is read. Writing goes the other way, from the live target to a path or
// a template name, and a target that is gone is written as null. Copying uses the CloneMap of a
// tree copy to turn references inside the tree towards the copies.
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr const char* kName = "reference";

    static std::string FromJson(Ref<T>& v, const Json& j, LoadContext* ctx) {
        if (j.is_null()) {
            v = nullptr;
            return "";
        }
        std::string path;
        bool isTemplate = false;
        if (j.is_string()) {
            path = j.get<std::string>();
        } else if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()) {
            path = j["template"].get<std::string>();
            isTemplate = true;
        } else {
            return "expected an object path, {\"template\": name} or null, got " + DescribeJson(j);
        }
        if (!ctx) {
            return "references can only be set where objects can be looked up";
        }
        // The field's address is kept until the deferred step runs, so the object that holds the
        // field must neither move nor be freed before then. An error found in that step is
        // returned by the lambda, not by this call.
        Ref<T>* target = &v;
        ctx->Defer([target, path, isTemplate, ctx]() -> std::string {
            GameObject* o = isTemplate ? ctx->ResolveTemplate(path) : ctx->ResolvePath(path);
            if (!o) {
                return isTemplate ? "no template \"" + path + "\"" : "no object at \"" + path + "\"";
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                *target = o;
            } else {
                T* c = o->GetComponent<T>();
                if (!c) {
                    return "object \"" + path + "\" has no component of the referenced type";
                }
                *target = c;
            }
            return "";
        });
        return "";
    }

    static Json ToJson(const Ref<T>& v) {
        T* t = v.get();
        if (!t) {
            return nullptr;
        }
        const GameObject* o;
        if constexpr (std::is_same_v<T, GameObject>) {
            o = t;
        } else {
            o = &t->gameObject();
        }
        if (o->isTemplate()) {
            return Json{{"template", o->transform().root().gameObject().name()}};
        }
        return World::PathOf(*o);
    }

    // A target outside the cloned tree is not in the map, so the copy shares it with the source. A
    // null or stale source finds no entry either and gives null.
    static void Copy(Ref<T>& d, const Ref<T>& s, const CloneMap& map) {
        T* t = s.get();
        if constexpr (std::is_same_v<T, GameObject>) {
            auto it = map.objects.find(t);
            d = it != map.objects.end() ? it->second : t;
        } else {
            auto it = map.components.find(t);
            d = it != map.components.end() ? static_cast<T*>(it->second) : t;
        }
    }
};

} // namespace platform
