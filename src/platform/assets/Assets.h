// Named assets (meshes, materials, sprites, fonts, clips): each kind has a registry that its
// service fills at start-up, and fields refer to them by name through AssetRef<T>. A name
// that no asset answers to is a load error naming the file and the field.
//
// An asset class declares its kind for messages:  static constexpr const char* kAssetKind = "mesh";
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/FieldTraits.h"

namespace platform {

template <class T>
class AssetRegistry {
public:
    static AssetRegistry& Global() {
        static AssetRegistry registry;
        return registry;
    }
    // Replaces an asset of the same name.
    void Add(const std::string& name, std::shared_ptr<T> asset) { assets_[name] = std::move(asset); }
    std::shared_ptr<T> Find(const std::string& name) const {
        auto it = assets_.find(name);
        return it == assets_.end() ? nullptr : it->second;
    }
    bool Has(const std::string& name) const { return assets_.count(name) != 0; }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& [name, a] : assets_) {
            out.push_back(name);
        }
        return out;
    }
    void Clear() { assets_.clear(); }

private:
    std::map<std::string, std::shared_ptr<T>> assets_;
};

// A field that names an asset. Empty when no name is given.
template <class T>
struct AssetRef {
    std::string name;
    std::shared_ptr<T> asset;

    AssetRef() = default;
    explicit AssetRef(const std::string& assetName)
        : name(assetName), asset(AssetRegistry<T>::Global().Find(assetName)) {}
    AssetRef(std::string assetName, std::shared_ptr<T> a) : name(std::move(assetName)), asset(std::move(a)) {}

    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const AssetRef& o) const { return asset == o.asset; }
};

template <class T>
struct FieldTraits<AssetRef<T>> {
    static constexpr const char* kName = "asset";
    static std::string FromJson(AssetRef<T>& v, const Json& j, LoadContext*) {
        if (j.is_null()) {
            v = AssetRef<T>();
            return "";
        }
        if (!j.is_string()) {
            return std::string("expected a ") + T::kAssetKind + " name, got " + DescribeJson(j);
        }
        auto asset = AssetRegistry<T>::Global().Find(j.get<std::string>());
        if (!asset) {
            return std::string("no ") + T::kAssetKind + " named " + DescribeJson(j);
        }
        v = AssetRef<T>(j.get<std::string>(), std::move(asset));
        return "";
    }
    static Json ToJson(const AssetRef<T>& v) { return v.asset ? Json(v.name) : Json(nullptr); }
    static void Copy(AssetRef<T>& d, const AssetRef<T>& s, const CloneMap&) { d = s; }
};

} // namespace platform
