// Plain data records (no behaviour, no identity) used as field types, e.g. a list of
// speeches each holding lines of text. A record type declares
//     static void Reflect(platform::RecordFields<Speech>& r) { r.Field<&Speech::lines>("lines"); }
// and can then be used in fields, arrays of fields and data files as a JSON object.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/reflect/FieldTraits.h"

namespace platform {

// Reads, writes and copies a plain struct through a table of its named fields. IsRecord picks out
// types with a fitting static Reflect, FieldTraits is then specialised for them, and its functions
// walk the table that Get builds on first use. Each entry hands its member to that member's own
// FieldTraits, so records can nest.
template <class R>
class RecordFields {
public:
    struct Entry {
        std::string name;
        std::string (*fromJson)(R&, const Json&, LoadContext*);
        Json (*toJson)(const R&);
        void (*copy)(R&, const R&, const CloneMap&);
    };

    template <auto Member>
    RecordFields& Field(const char* name) {
        using FieldType = std::remove_reference_t<decltype(std::declval<R&>().*Member)>;
        entries_.push_back(
            {name,
             [](R& r, const Json& j, LoadContext* ctx) { return FieldTraits<FieldType>::FromJson(r.*Member, j, ctx); },
             [](const R& r) { return FieldTraits<FieldType>::ToJson(r.*Member); },
             [](R& d, const R& s, const CloneMap& m) { FieldTraits<FieldType>::Copy(d.*Member, s.*Member, m); }});
        return *this;
    }

    const std::vector<Entry>& Entries() const { return entries_; }

    static const RecordFields& Get() {
        static const RecordFields fields = [] {
            RecordFields f;
            R::Reflect(f);
            return f;
        }();
        return fields;
    }

private:
    std::vector<Entry> entries_;
};

template <class R, class = void>
struct IsRecord : std::false_type {};
// A Reflect that takes only a Registrar, as Camera's does, fails this test, so such a class is not
// taken for a record.
template <class R>
struct IsRecord<R, std::void_t<decltype(R::Reflect(std::declval<RecordFields<R>&>()))>> : std::true_type {};

template <class R>
struct FieldTraits<R, std::enable_if_t<IsRecord<R>::value>> {
    static constexpr const char* kName = "record";
    static std::string FromJson(R& v, const Json& j, LoadContext* ctx) {
        if (!j.is_object()) {
            return "expected an object, got " + DescribeJson(j);
        }
        const auto& entries = RecordFields<R>::Get().Entries();
        // Only keys present in the data are visited, so fields without a key keep their value. A
        // refused key ends the loop, and fields read before it stay changed.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const typename RecordFields<R>::Entry* found = nullptr;
            for (const auto& e : entries) {
                if (e.name == it.key()) {
                    found = &e;
                }
            }
            if (!found) {
                return "unknown field \"" + it.key() + "\"";
            }
            auto err = found->fromJson(v, it.value(), ctx);
            if (!err.empty()) {
                // The key goes in front at each level, so an error inside a nested record reads
                // like "rect: width: ...".
                return it.key() + ": " + err;
            }
        }
        return "";
    }
    static Json ToJson(const R& v) {
        Json out = Json::object();
        for (const auto& e : RecordFields<R>::Get().Entries()) {
            out[e.name] = e.toJson(v);
        }
        return out;
    }
    // Members not named in Reflect keep the value they had in the destination.
    static void Copy(R& d, const R& s, const CloneMap& m) {
        for (const auto& e : RecordFields<R>::Get().Entries()) {
            e.copy(d, s, m);
        }
    }
};

} // namespace platform
