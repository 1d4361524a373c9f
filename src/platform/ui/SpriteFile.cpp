/*
 * Turns a parsed JSON document into sprite definitions, collecting readable messages instead of
 * stopping at the first bad entry. ParseSpriteFile walks the sprites and runs ParseSize, then
 * ParseBorder, then ParseShape for each shape. ParseShape reads its keys through a KeyReader,
 * which holds the first error of that shape. The helpers return an empty string for success, and
 * ParseSpriteFile puts the file, sprite and shape in front of anything else they return.
 */
#include "platform/ui/SpriteFile.h"

#include "platform/reflect/FieldTraits.h"

#include <array>
#include <cmath>
#include <set>

namespace platform {
namespace {

constexpr int kMaxSpriteSize = 1024;

// Reads the keys of one JSON object, remembering which were used so that a misspelt key is
// reported instead of silently ignored. The first problem wins.
class KeyReader {
public:
    // Only a reference is kept, so the JSON object must outlive the reader.
    explicit KeyReader(const Json& j) : j_(j) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    bool Has(const char* key) const { return j_.contains(key); }

    // When the key is absent and optional, or the value is bad, `out` keeps what it held, so the
    // defaults in VectorShape survive. FromJson reports success with an empty string.
    void Number(const char* key, float& out, bool required, bool positive = false) {
        const Json* v = Take(key, required);
        if (!v) {
            return;
        }
        float value = 0;
        // Written as !(value > 0) rather than value <= 0 so that a NaN would be refused as well as
        // zero and negatives.
        if (!FieldTraits<float>::FromJson(value, *v, nullptr).empty() || (positive && !(value > 0))) {
            Fail(key, std::string("expected ") + (positive ? "a positive number" : "a number") + ", got " +
                          DescribeJson(*v));
            return;
        }
        out = value;
    }
    void Integer(const char* key, int& out, int minimum) {
        const Json* v = Take(key, false);
        if (!v) {
            return;
        }
        // The range is checked as long long, before narrowing to int, so a huge number is reported
        // and not cut down to one that looks valid. A number written as 3.0 is not an integer here
        // and is refused.
        if (!v->is_number_integer() || v->get<long long>() < minimum || v->get<long long>() > 1000) {
            Fail(key,
                 "expected a whole number from " + std::to_string(minimum) + " to 1000, got " + DescribeJson(*v));
            return;
        }
        out = v->get<int>();
    }
    void Flag(const char* key, bool& out) {
        if (const Json* v = Take(key, false)) {
            if (!v->is_boolean()) {
                Fail(key, "expected true or false, got " + DescribeJson(*v));
            } else {
                out = v->get<bool>();
            }
        }
    }
    void Point(const char* key, Vec2& out, bool required) {
        if (const Json* v = Take(key, required)) {
            std::string err = FieldTraits<Vec2>::FromJson(out, *v, nullptr);
            if (!err.empty()) {
                Fail(key, err);
            }
        }
    }
    void Colour(const char* key, Color& out) {
        if (const Json* v = Take(key, false)) {
            std::string err = FieldTraits<Color>::FromJson(out, *v, nullptr);
            if (!err.empty()) {
                Fail(key, err);
            }
        }
    }
    void Points(const char* key, std::vector<Vec2>& out, size_t minimum) {
        const Json* v = Take(key, true);
        if (!v) {
            return;
        }
        if (!v->is_array() || v->size() < minimum) {
            Fail(key, "expected an array of at least " + std::to_string(minimum) + " [x, y] points, got " +
                          DescribeJson(*v));
            return;
        }
        // Earlier contents are replaced, not added to. If a later element is bad, the points
        // before it stay in `out`, so the caller has to check the error before using the list;
        // ParseSpriteFile drops the whole shape.
        out.clear();
        for (size_t i = 0; i < v->size(); ++i) {
            Vec2 p;
            std::string err = FieldTraits<Vec2>::FromJson(p, (*v)[i], nullptr);
            if (!err.empty()) {
                Fail(key, detail::ElementError(i, err));
                return;
            }
            out.push_back(p);
        }
    }
    void Caps(const char* key, bool& round) {
        if (const Json* v = Take(key, false)) {
            if (v->is_string() && (v->get<std::string>() == "round" || v->get<std::string>() == "butt")) {
                round = v->get<std::string>() == "round";
            } else {
                Fail(key, "expected \"round\" or \"butt\", got " + DescribeJson(*v));
            }
        }
    }
    void RectValue(const char* key, Vec2& position, Vec2& size) {
        const Json* v = Take(key, true);
        if (!v) {
            return;
        }
        std::array<float, 4> r{};
        bool good = v->is_array() && v->size() == 4;
        // The loop stops at the first element that is not a number, and does not index at all
        // unless the value is an array of exactly four.
        for (size_t i = 0; good && i < 4; ++i) {
            good = FieldTraits<float>::FromJson(r[i], (*v)[i], nullptr).empty();
        }
        // Only the size has to be positive; x and y may be negative, so a rectangle can start
        // outside the sprite. Position and size are written together, after all four numbers have
        // passed.
        if (!good || r[2] <= 0 || r[3] <= 0) {
            Fail(key, "expected [x, y, width, height] with a positive size, got " + DescribeJson(*v));
            return;
        }
        position = {r[0], r[1]};
        size = {r[2], r[3]};
    }
    // Call last: reports the first key no reader asked for.
    void RejectUnknown() {
        // An earlier error is kept, since it says more than a complaint about a leftover key.
        if (!ok()) {
            return;
        }
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            if (!used_.count(it.key())) {
                error_ = "unknown key \"" + it.key() + "\"";
                return;
            }
        }
    }
    // Marks a key as known when it was read without going through this class, as ParseShape does
    // with "type".
    void Use(const char* key) { used_.insert(key); }
    void Fail(const std::string& key, const std::string& message) {
        if (error_.empty()) {
            error_ = key + ": " + message;
        }
    }

private:
    // Every typed reader starts here. It returns a pointer into the JSON object, or null when
    // there is nothing to read: the key is absent, or an earlier key has already failed. Callers
    // simply return on null, so ParseShape can list its reads without checking after each one.
    const Json* Take(const char* key, bool required) {
        // Recorded before the lookup and even after an error, so asking for a key is enough to
        // make it a known one.
        used_.insert(key);
        if (!ok()) {
            return nullptr;
        }
        auto it = j_.find(key);
        if (it == j_.end()) {
            if (required) {
                Fail(key, "missing");
            }
            return nullptr;
        }
        return &*it;
    }

    const Json& j_;
    std::set<std::string> used_;
    std::string error_;
};

// Names must match exactly, including case. `out` is left alone when none does.
bool KindFromName(const std::string& name, ShapeKind& out) {
    static const std::pair<const char*, ShapeKind> kinds[] = {
        {"rect", ShapeKind::Rect},         {"circle", ShapeKind::Circle}, {"ring", ShapeKind::Ring},
        {"polygon", ShapeKind::Polygon},   {"star", ShapeKind::Star},     {"line", ShapeKind::Line},
        {"polyline", ShapeKind::Polyline}, {"arc", ShapeKind::Arc}};
    for (const auto& [n, k] : kinds) {
        if (name == n) {
            out = k;
            return true;
        }
    }
    return false;
}

// Fills `s` and returns the first problem, or an empty string. On an error `s` may be partly
// filled and should be discarded. The keys allowed depend on the type, because RejectUnknown
// accepts only those the chosen branch asked for: "width" is fine on a ring but is reported as
// unknown on a circle.
std::string ParseShape(const Json& j, VectorShape& s) {
    if (!j.is_object()) {
        return "expected an object, got " + DescribeJson(j);
    }
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
        return "type: expected one of rect, circle, ring, polygon, star, line, polyline, arc";
    }
    if (!KindFromName(type->get<std::string>(), s.kind)) {
        return "type: unknown shape " + DescribeJson(*type) +
               " (rect, circle, ring, polygon, star, line, polyline, arc)";
    }
    KeyReader r(j);
    r.Use("type");
    r.Colour("color", s.color);
    r.Flag("erase", s.erase);
    switch (s.kind) {
    case ShapeKind::Rect:
        r.RectValue("rect", s.position, s.size);
        r.Number("radius", s.radius, false);
        r.Number("stroke", s.stroke, false, true);
        break;
    case ShapeKind::Circle:
        r.Point("center", s.position, true);
        r.Number("radius", s.radius, true, true);
        r.Number("stroke", s.stroke, false, true);
        break;
    case ShapeKind::Ring:
        r.Point("center", s.position, true);
        r.Number("radius", s.radius, true, true);
        r.Number("width", s.width, true, true);
        break;
    case ShapeKind::Polygon:
        r.Points("points", s.points, 3);
        r.Number("stroke", s.stroke, false, true);
        break;
    case ShapeKind::Star:
        r.Point("center", s.position, true);
        r.Number("outerRadius", s.radius, true, true);
        // The default depends on the outer radius, so it has to be set after that is read and
        // before the optional key can replace it. An outer radius of 10 gives an inner one of 4.5.
        s.innerRadius = s.radius * 0.45f;
        r.Number("innerRadius", s.innerRadius, false, true);
        r.Integer("count", s.count, 2);
        r.Number("rotation", s.rotation, false);
        r.Number("stroke", s.stroke, false, true);
        break;
    case ShapeKind::Line:
        r.Point("from", s.position, true);
        r.Point("to", s.end, true);
        r.Number("width", s.width, true, true);
        r.Caps("cap", s.roundCaps);
        break;
    case ShapeKind::Polyline:
        r.Points("points", s.points, 2);
        r.Number("width", s.width, true, true);
        r.Flag("closed", s.closed);
        break;
    case ShapeKind::Arc:
        r.Point("center", s.position, true);
        r.Number("radius", s.radius, true, true);
        r.Number("width", s.width, true, true);
        r.Number("from", s.from, true);
        r.Number("to", s.to, true);
        r.Caps("cap", s.roundCaps);
        // Checked only when both angles were read, so a missing one is reported as missing. The
        // comparison is plain, with no wrap-around: 350 to 10 is refused, while 350 to 370 passes.
        // Equal angles are refused too.
        if (r.ok() && !(s.to > s.from)) {
            r.Fail("to", "must be greater than from (angles run clockwise from straight up)");
        }
        break;
    }
    r.RejectUnknown();
    return r.error();
}

// Writes width and height only when both are valid, so after an error the definition still has its
// default 16 x 16.
std::string ParseSize(const Json& j, SpriteDefinition& def) {
    auto it = j.find("size");
    if (it == j.end()) {
        return "size: missing";
    }
    bool good =
        it->is_array() && it->size() == 2 && (*it)[0].is_number_integer() && (*it)[1].is_number_integer();
    // The integer test comes first and short-circuits, so get is not called on an element of
    // another type. Comparing as long long keeps oversized numbers from wrapping when narrowed to
    // int below.
    if (!good || (*it)[0].get<long long>() < 1 || (*it)[1].get<long long>() < 1 ||
        (*it)[0].get<long long>() > kMaxSpriteSize || (*it)[1].get<long long>() > kMaxSpriteSize) {
        return "size: expected [width, height] in whole pixels, 1 to " + std::to_string(kMaxSpriteSize) +
               ", got " + DescribeJson(*it);
    }
    def.width = (*it)[0].get<int>();
    def.height = (*it)[1].get<int>();
    return "";
}

// Must run after ParseSize, because the borders are checked against the definition's width and
// height. No border key is not an error and leaves all four sides at zero, as does a border that
// fails a check.
std::string ParseBorder(const Json& j, SpriteDefinition& def) {
    auto it = j.find("border");
    if (it == j.end()) {
        return "";
    }
    std::array<float, 4> sides{};
    bool good = it->is_array() && it->size() == 4;
    for (size_t i = 0; good && i < 4; ++i) {
        good = FieldTraits<float>::FromJson(sides[i], (*it)[i], nullptr).empty() && sides[i] >= 0;
    }
    if (!good) {
        return "border: expected [left, bottom, right, top] in pixels, got " + DescribeJson(*it);
    }
    SpriteBorder b{sides[0], sides[1], sides[2], sides[3]};
    // Opposite borders may meet but not overlap: in a sprite 32 wide, 20 and 12 pass, while 20 and
    // 13 are refused.
    if (b.left + b.right > static_cast<float>(def.width) ||
        b.bottom + b.top > static_cast<float>(def.height)) {
        return "border: " + DescribeJson(*it) + " does not fit in the sprite's size";
    }
    def.border = b;
    return "";
}

} // namespace

// Each entry under "sprites" yields one definition, even a faulty one, so its name still reaches
// the caller. The list is empty if the document lacks the expected outer shape.
std::vector<SpriteDefinition> ParseSpriteFile(const Json& document, const std::string& label,
                                              std::vector<std::string>& errors) {
    std::vector<SpriteDefinition> out;
    // The order matters: the const operator[] needs the key to exist, so contains has to be tested
    // before it.
    if (!document.is_object() || !document.contains("sprites") || !document["sprites"].is_object()) {
        errors.push_back(label + ": expected {\"sprites\": {\"Name\": {...}, ...}}");
        return out;
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        // A stray key beside "sprites" is reported, but the sprites are still read.
        if (it.key() != "sprites") {
            errors.push_back(label + ": unknown key \"" + it.key() + "\"");
        }
    }
    const Json& sprites = document["sprites"];
    for (auto it = sprites.begin(); it != sprites.end(); ++it) {
        SpriteDefinition def;
        def.name = it.key();
        const std::string where = label + ": sprite \"" + def.name + "\"";
        const Json& j = it.value();
        if (!j.is_object()) {
            errors.push_back(where + ": expected an object with size and shapes, got " + DescribeJson(j));
            // Kept with the default size and no shapes.
            out.push_back(std::move(def));
            continue;
        }
        for (auto k = j.begin(); k != j.end(); ++k) {
            if (k.key() != "size" && k.key() != "border" && k.key() != "shapes") {
                errors.push_back(where + ": unknown key \"" + k.key() + "\"");
            }
        }
        if (std::string err = ParseSize(j, def); !err.empty()) {
            errors.push_back(where + ": " + err);
            out.push_back(std::move(def)); // shapes drawn for another size would be misplaced
            continue;
        }
        // Unlike a bad size, a bad border does not stop the sprite: its shapes are still read and
        // it goes on without borders.
        if (std::string err = ParseBorder(j, def); !err.empty()) {
            errors.push_back(where + ": " + err);
        }
        auto shapes = j.find("shapes");
        if (shapes == j.end() || !shapes->is_array()) {
            errors.push_back(where + ": shapes: expected an array of shapes");
            out.push_back(std::move(def));
            continue;
        }
        for (size_t i = 0; i < shapes->size(); ++i) {
            const Json& sj = (*shapes)[i];
            VectorShape shape;
            std::string err = ParseShape(sj, shape);
            if (!err.empty()) {
                // The type is looked up again for the message alone. Each test guards the next,
                // since the shape may have failed precisely because it is not an object or has no
                // usable type.
                std::string type = sj.is_object() && sj.contains("type") && sj["type"].is_string()
                                       ? " (" + sj["type"].get<std::string>() + ")"
                                       : "";
                errors.push_back(where + ", shape " + std::to_string(i) + type + ": " + err);
                continue;
            }
            // The file's order is kept, and PaintInto draws the shapes in that order.
            def.shapes.push_back(std::move(shape));
        }
        out.push_back(std::move(def));
    }
    return out;
}

} // namespace platform
