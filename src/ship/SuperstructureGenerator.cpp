/*
 * Builds a ship's wheelhouse and deck fittings as two meshes, out of scaled primitives and flat
 * quads, from numbers in superstructures.json. For each ship the data is parsed into a fresh
 * shape, the hull it names is looked up, and then both meshes are made and registered. The makers
 * add geometry to a collector by material slot, and joining it turns the slots into sub-meshes in
 * enum order, so reordering HousePart or FittingPart shifts which material lands on which part.
 * The house depends on the shape alone; the fittings follow the hull's deck edge, so the hulls
 * must be known first.
 */
#include "ship/SuperstructureGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/math/Mat4.h"
#include "platform/math/Quat.h"
#include "platform/render/Primitives.h"

namespace game {

using platform::Mat4;
using platform::Mesh;
using platform::MeshBuilder;
using platform::Quat;
using platform::Vec3;

namespace {

// One builder per material slot, joined at the end so that a slot left empty keeps its place.
class Parts {
public:
    explicit Parts(int count) : builders_(count) {}
    // The index is not checked, so a slot has to stay below the count given to the constructor;
    // both makers pass their enum's Count.
    MeshBuilder& operator[](int slot) { return builders_[slot]; }

    // The template mesh is built on first use and then shared. `size` is its scale, so it means
    // full breadth, height and length, not half extents.
    void Box(int slot, Vec3 center, Vec3 size, Quat rotation = Quat::Identity()) {
        static const Mesh box = platform::Primitives::Box();
        builders_[slot].Append(box, Mat4::TRS(center, rotation, size));
    }
    // The template has radius 0.5 and height 1, so `size` reads as diameter, height, diameter: the
    // mast passes {0.12, its length, 0.12}.
    void Cylinder(int slot, Vec3 center, Vec3 size, Quat rotation = Quat::Identity()) {
        static const Mesh cylinder = platform::Primitives::Cylinder(0.5f, 1, 12);
        builders_[slot].Append(cylinder, Mat4::TRS(center, rotation, size));
    }
    void Sphere(int slot, Vec3 center, float diameter) {
        static const Mesh sphere = platform::Primitives::Sphere(0.5f, 10, 6);
        builders_[slot].Append(sphere, Mat4::TRS(center, Quat::Identity(), Vec3::One() * diameter));
    }
    void Torus(int slot, Vec3 center, float diameter, Quat rotation) {
        static const Mesh torus = platform::Primitives::Torus(0.35f, 0.12f, 20, 8);
        builders_[slot].Append(torus, Mat4::TRS(center, rotation, Vec3::One() * diameter));
    }
    // A bar of `thickness` from a to b.
    void Bar(int slot, Vec3 a, Vec3 b, float thickness) {
        Vec3 d = b - a;
        float length = d.Magnitude();
        // Two ends that coincide give no direction to look along. This happens where the deck edge
        // narrows to the centre line and both ends fall on x = 0.
        if (length < 1e-4f) {
            return;
        }
        // LookRotation needs an up vector that is not parallel to the direction. A bar steeper
        // than about 64 degrees (0.9 of its length is rise), such as a rail post, takes Forward
        // instead.
        Vec3 up = std::fabs(d.y) > 0.9f * length ? Vec3::Forward() : Vec3::Up();
        // The box's z axis is turned along the bar, which is why the length goes in the third
        // component.
        Box(slot, (a + b) * 0.5f, {thickness, thickness, length}, Quat::LookRotation(d, up));
    }

    // Appends the slots one after another into a single vertex and index list, with one sub-mesh
    // range per slot. An empty slot still gets a range of zero indices, so later slots keep their
    // numbers.
    Mesh Join(const std::string& name) {
        Mesh out;
        out.name = name;
        for (auto& b : builders_) {
            Mesh part = b.Build();
            // Both offsets must be taken before this part is appended: `base` shifts its indices
            // past the earlier vertices, and `first` is where its sub-mesh starts.
            const auto base = static_cast<uint32_t>(out.positions.size());
            const auto first = static_cast<uint32_t>(out.indices.size());
            out.positions.insert(out.positions.end(), part.positions.begin(), part.positions.end());
            out.normals.insert(out.normals.end(), part.normals.begin(), part.normals.end());
            // Texture coordinates must stay level with positions. A part without a full set is
            // padded, or the coordinates of the next part would slide onto the wrong vertices.
            if (part.uvs.size() == part.positions.size()) {
                out.uvs.insert(out.uvs.end(), part.uvs.begin(), part.uvs.end());
            } else {
                out.uvs.resize(out.positions.size());
            }
            for (uint32_t i : part.indices) {
                out.indices.push_back(base + i);
            }
            out.submeshes.push_back({first, static_cast<uint32_t>(out.indices.size()) - first});
        }
        out.RecalculateBounds();
        return out;
    }

private:
    std::vector<MeshBuilder> builders_;
};

int Slot(HousePart p) { return static_cast<int>(p); }
int Slot(FittingPart p) { return static_cast<int>(p); }

// A row of panes across a wall span [from, to] (metres along the wall), `frame` apart, set
// proud of the wall; `place(along, size)` turns a span position into the wall's space.
template <class Place>
void PaneRow(Parts& parts, float from, float to, float paneWidth, Place place) {
    // The span can be short or even negative in a small house, where the door and its margins use
    // up the wall; then the row is left out.
    const float span = to - from;
    if (span < 0.3f) {
        return;
    }
    // The pane count is rounded and the width then fitted to fill the span exactly. A front 2.4 m
    // broad gives a span of 2.208 m, 2.208 / 0.75 rounds to 3 panes, and each is (2.208 - 4 *
    // 0.07) / 3 = 0.643 m wide.
    const int panes = std::max(1, static_cast<int>(std::lround(span / paneWidth)));
    const float frame = 0.07f;
    const float width = (span - frame * (panes + 1)) / panes;
    // One frame panel backs the whole row. It stands 0.02 m out and the glass 0.04 m, so the panes
    // show in front of it and the gaps between them read as bars.
    place(parts, Slot(HousePart::Frames), 0.5f * (from + to), span, 0.02f);
    for (int i = 0; i < panes; ++i) {
        float centre = from + frame + width * 0.5f + i * (width + frame);
        place(parts, Slot(HousePart::Glass), centre, width, 0.04f);
    }
}

} // namespace

// Positions are in metres with +z forward and +x to starboard. Most sizes are shares of the
// house's size with fixed limits, so small houses shrink their doors and windows while large ones
// do not get giant doors.
Mesh MakeHouseMesh(const SuperstructureShape& s, const std::string& name) {
    Parts parts(static_cast<int>(HousePart::Count));
    const Vec3 c = s.houseCenter;
    const float w = s.houseSize.x, h = s.houseSize.y, l = s.houseSize.z;
    const float front = c.z + 0.5f * l, back = c.z - 0.5f * l;
    // houseCenter lies on the floor, so the box is raised by half its height.
    parts.Box(Slot(HousePart::Walls), {c.x, c.y + 0.5f * h, c.z}, s.houseSize);

    // The window band sits in the upper half, where a helmsman looks out.
    const float sill = c.y + h * 0.5f, head = c.y + h * 0.88f;
    const float bandY = 0.5f * (sill + head), bandH = head - sill;
    // The frame reaches 0.05 m past the glass above and below.
    const float frameH = bandH + 0.1f;
    // Front: panes across the whole breadth.
    PaneRow(parts, c.x - 0.46f * w, c.x + 0.46f * w, 0.75f, [&](Parts& p, int slot, float x, float width, float proud) {
        // Half of `proud` is added to the wall's position so that the panel's back lies on the
        // wall and it grows outwards; the aft wall subtracts it for the same reason.
        p.Box(slot, {x, bandY, front + proud * 0.5f}, {width, slot == Slot(HousePart::Frames) ? frameH : bandH, proud});
    });
    // Aft: a door in the middle, windows either side of it.
    const float door = std::min(0.8f, 0.32f * w);
    // With the default height of 1.6 m the door is 0.86 * 1.6 = 1.376 m high; the 1.9 m limit
    // takes over from a height of about 2.2 m.
    const float doorH = std::min(1.9f, h * 0.86f);
    auto aft = [&](Parts& p, int slot, float x, float width, float proud) {
        p.Box(slot, {x, bandY, back - proud * 0.5f}, {width, slot == Slot(HousePart::Frames) ? frameH : bandH, proud});
    };
    PaneRow(parts, c.x - 0.46f * w, c.x - 0.5f * door - 0.1f, 0.7f, aft);
    PaneRow(parts, c.x + 0.5f * door + 0.1f, c.x + 0.46f * w, 0.7f, aft);
    parts.Box(Slot(HousePart::Frames), {c.x, c.y + 0.5f * doorH, back - 0.015f}, {door, doorH, 0.03f});
    // The door panel ends 0.03 m out from the wall, and this pane spans 0.025 to 0.045 m, so it
    // overlaps the panel slightly and stands clear of its face.
    parts.Box(Slot(HousePart::Glass), {c.x, c.y + doorH * 0.72f, back - 0.035f}, {door * 0.6f, doorH * 0.25f, 0.02f});
    // Sides: a door aft, windows ahead of it.
    for (float side : {-1.0f, 1.0f}) {
        // `side` is -1 to port and +1 to starboard; multiplying each outward offset by it lets one
        // piece of code serve both walls.
        const float wall = c.x + side * 0.5f * w;
        const float sideDoor = std::min(0.75f, 0.3f * l);
        const float doorZ = back + 0.12f + 0.5f * sideDoor;
        parts.Box(Slot(HousePart::Frames), {wall + side * 0.015f, c.y + 0.5f * doorH, doorZ}, {0.03f, doorH, sideDoor});
        parts.Box(Slot(HousePart::Glass), {wall + side * 0.035f, c.y + doorH * 0.72f, doorZ},
                  {0.02f, doorH * 0.25f, sideDoor * 0.6f});
        // For a house 3 m long the door is 0.75 m, the windows run from 0.99 m to 2.88 m ahead of
        // the aft wall, and that 1.89 m holds two panes.
        PaneRow(parts, doorZ + 0.5f * sideDoor + 0.12f, front - 0.12f, 0.9f,
                [&](Parts& p, int slot, float z, float width, float proud) {
                    p.Box(slot, {wall + side * proud * 0.5f, bandY, z},
                          {proud, slot == Slot(HousePart::Frames) ? frameH : bandH, width});
                });
    }

    // Roof: overhanging, with a deeper visor over the front windows.
    const float over = std::max(0.1f, 2 * s.roof);
    const float roofY = c.y + h + 0.5f * s.roof;
    // Shifting the centre by half of `over` and adding three times `over` to the length gives one
    // overhang aft and two forward. A roof of 0.12 overhangs 0.24 m aft and at the sides and 0.48
    // m in front.
    parts.Box(Slot(HousePart::Roof), {c.x, roofY, c.z + 0.5f * over}, {w + 2 * over, s.roof, l + 3 * over});

    // Mast on the roof with a yard, the masthead light at the top.
    const float mastBase = c.y + h + s.roof;
    // A mast height of 0 still leaves a stub of 0.3 m to carry the light.
    const float mastTop = mastBase + std::max(0.3f, s.mastHeight);
    // mastZ counts from the middle of the house and is held between its end walls, so the mast
    // cannot stand off the roof. The clamp needs a house length that is not negative.
    const float mastZ = std::clamp(c.z + s.mastZ, back, front);
    parts.Cylinder(Slot(HousePart::Mast), {c.x, 0.5f * (mastBase + mastTop), mastZ}, {0.12f, mastTop - mastBase, 0.12f});
    parts.Box(Slot(HousePart::Mast), {c.x, mastBase + 0.7f * (mastTop - mastBase), mastZ}, {0.6f * w, 0.06f, 0.06f});
    parts.Sphere(Slot(HousePart::MastheadLight), {c.x, mastTop + 0.1f, mastZ}, 0.28f);

    // Side lights at the front corners of the roof, each in a small dark box.
    for (float side : {-1.0f, 1.0f}) {
        // The light is moved 0.06 m further outboard than its box and is a little smaller, so it
        // shows on the outer face with a dark rim around it.
        const Vec3 at{c.x + side * (0.5f * w + 0.12f), c.y + h - 0.12f, front - 0.25f};
        parts.Box(Slot(HousePart::Frames), at, {0.08f, 0.26f, 0.34f});
        parts.Box(Slot(side < 0 ? HousePart::PortLight : HousePart::StarboardLight), at + Vec3{side * 0.06f, 0, 0},
                  {0.08f, 0.22f, 0.3f});
    }
    return parts.Join(name);
}

// Takes its positions from HullDeckEdge, with 0 at the stern and 1 at the bow, and mirrors the
// returned x to get the port side. The same hull as the drawn one has to be passed, or the bulwark
// will not meet the deck.
Mesh MakeFittingsMesh(const SuperstructureShape& s, const HullShape& hull, const std::string& name) {
    Parts parts(static_cast<int>(FittingPart::Count));
    const int stations = std::max(8, hull.stations);
    const float thick = 0.08f;
    const int bulwark = Slot(FittingPart::Bulwark);

    // Bulwark: the topsides carried up past the deck edge, with a cap.
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < stations; ++i) {
            Vec3 a = HullDeckEdge(hull, i / float(stations));
            Vec3 b = HullDeckEdge(hull, (i + 1) / float(stations));
            Vec3 ao{side * a.x, a.y, a.z}, bo{side * b.x, b.y, b.z};
            // The inner face is moved in by the wall's thickness but stops at the centre line, so
            // the two sides do not cross where the bow narrows.
            Vec3 ai{side * std::max(0.0f, a.x - thick), a.y, a.z}, bi{side * std::max(0.0f, b.x - thick), b.y, b.z};
            Vec3 up{0, s.bulwark, 0};
            auto& m = parts[bulwark];
            // Mirroring x reverses the winding of a quad, so the port side lists the corners the
            // other way round to keep its faces pointing outwards.
            if (side > 0) {
                m.AddFlatQuad(ao, ao + up, bo + up, bo);
                m.AddFlatQuad(bi, bi + up, ai + up, ai);
                m.AddFlatQuad(ai + up, bi + up, bo + up, ao + up);
            } else {
                m.AddFlatQuad(bo, bo + up, ao + up, ao);
                m.AddFlatQuad(ai, ai + up, bi + up, bi);
                m.AddFlatQuad(ao + up, bo + up, bi + up, ai + up);
            }
        }
    }
    {
        // Across the transom.
        Vec3 e = HullDeckEdge(hull, 0);
        // Moved forward by half its thickness, so the aft face lines up with the end of the deck.
        parts.Box(bulwark, {0, e.y + 0.5f * s.bulwark, e.z + 0.5f * thick}, {2 * e.x, s.bulwark, thick});
    }

    // Railings on the bulwark: posts about a metre apart with a top and a middle rail.
    const float from = std::clamp(s.railFrom, 0.0f, 1.0f), to = std::clamp(s.railTo, from, 1.0f);
    const int rails = Slot(FittingPart::Rails);
    const float railSpan = (to - from) * hull.length;
    // A rail of 7.5 m gives round(6.8) + 1 = 8 posts, about 1.07 m apart. At least two are needed
    // because the spacing divides by posts - 1.
    const int posts = std::max(2, static_cast<int>(std::lround(railSpan / 1.1f)) + 1);
    // `t` runs along the railed stretch, not the whole hull, and `height` counts from the
    // bulwark's top. The point lies over the middle of the bulwark's thickness.
    auto railPoint = [&](float t, float side, float height) {
        Vec3 e = HullDeckEdge(hull, from + (to - from) * t);
        return Vec3{side * std::max(0.0f, e.x - 0.5f * thick), e.y + s.bulwark + height, e.z};
    };
    if (s.railHeight > 0.05f && railSpan > 0.5f) {
        for (float side : {-1.0f, 1.0f}) {
            for (int i = 0; i < posts; ++i) {
                float t = i / float(posts - 1);
                parts.Bar(rails, railPoint(t, side, 0), railPoint(t, side, s.railHeight), 0.045f);
                if (i + 1 < posts) {
                    float t1 = (i + 1) / float(posts - 1);
                    parts.Bar(rails, railPoint(t, side, s.railHeight), railPoint(t1, side, s.railHeight), 0.05f);
                    parts.Bar(rails, railPoint(t, side, 0.5f * s.railHeight), railPoint(t1, side, 0.5f * s.railHeight),
                              0.03f);
                }
            }
        }
        // When the rails begin at the stern, a top bar across it joins the two sides.
        if (from <= 0.02f) {
            parts.Bar(rails, railPoint(0, -1, s.railHeight), railPoint(0, 1, s.railHeight), 0.05f);
        }
    }

    // Fenders hung over both sides amidships on short lines.
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < s.fenders; ++i) {
            // Three fenders sit at 0.2, 0.475 and 0.75 of the hull; a single one goes in the
            // middle at 0.475, which also avoids dividing by zero.
            float at = 0.2f + 0.55f * (s.fenders == 1 ? 0.5f : i / float(s.fenders - 1));
            Vec3 e = HullDeckEdge(hull, at);
            float size = std::clamp(hull.depth * 0.16f, 0.18f, 0.42f);
            // This leaves 0.02 m between fender and deck edge and puts the fender's top 0.05 m
            // below that edge. The line then runs from there up to the bulwark's top.
            Vec3 centre{side * (e.x + 0.5f * size + 0.02f), e.y - 1.1f * size - 0.05f, e.z};
            parts.Cylinder(Slot(FittingPart::Fenders), centre, {size, 2.2f * size, size});
            parts.Bar(rails, centre + Vec3{0, 1.1f * size, 0}, {side * e.x, e.y + s.bulwark, e.z}, 0.025f);
        }
    }

    // Lifebuoys hung on the outside of the rails aft, alternating sides.
    for (int i = 0; i < s.lifebuoys; ++i) {
        float side = i % 2 == 0 ? -1.0f : 1.0f;
        // Integer division puts the buoys in pairs: 0 and 1 at 0.12 of the rail, 2 and 3 at 0.32,
        // with the even ones to port.
        float t = 0.12f + 0.2f * (i / 2);
        Vec3 p = railPoint(t, side, 0.5f * s.railHeight);
        // Without rails the point would lie on or close to the bulwark's top, so the buoy is
        // raised.
        if (s.railHeight <= 0.05f) {
            p.y += 0.3f;
        }
        p.x += side * 0.08f;
        parts.Torus(Slot(FittingPart::Lifebuoys), p, 0.75f, Quat::Euler(0, 0, 90));
    }

    // The white stern light on the transom.
    Vec3 stern = HullDeckEdge(hull, 0);
    parts.Sphere(Slot(FittingPart::SternLight), {0, stern.y + s.bulwark + 0.1f, stern.z + 0.05f}, 0.18f);
    return parts.Join(name);
}

// Keys that are absent leave the values already in `s`, which is how the defaults apply. On
// failure `s` may be partly changed and should be dropped. `error` must be empty on entry, because
// the nested objects use that to recognise an unknown key.
bool ReadSuperstructureShape(const platform::Json& j, SuperstructureShape& s, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    auto number = [&](const platform::Json& v, const std::string& key, float& out, float lo, float hi) {
        if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
            error = key + ": expected a number " + std::to_string(lo) + " … " + std::to_string(hi);
            return false;
        }
        out = v.get<float>();
        return true;
    };
    auto vec = [&](const platform::Json& v, const std::string& key, Vec3& out, float lo, float hi) {
        if (!v.is_array() || v.size() != 3) {
            error = key + ": expected [x, y, z]";
            return false;
        }
        // Read into a temporary first, so a bad third number does not leave `out` half written.
        float xyz[3];
        for (int i = 0; i < 3; ++i) {
            if (!number(v[i], key, xyz[i], lo, hi)) {
                return false;
            }
        }
        out = {xyz[0], xyz[1], xyz[2]};
        return true;
    };
    auto object = [&](const platform::Json& v, const std::string& key, auto&& read) {
        if (!v.is_object()) {
            error = key + ": expected an object";
            return false;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!read(it.key(), *it)) {
                // `read` returns false both for a bad value and for an unknown key; only the bad
                // value has already set a message, which is kept.
                if (error.empty()) {
                    error = key + ": unknown key \"" + it.key() + "\"";
                }
                return false;
            }
        }
        return true;
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const platform::Json& v = *it;
        bool ok = true;
        float count = 0;
        if (key == "hull" && v.is_string()) {
            s.hull = v.get<std::string>();
        } else if (key == "house") {
            ok = object(v, key, [&](const std::string& k, const platform::Json& x) {
                if (k == "center") return vec(x, "house.center", s.houseCenter, -100, 100);
                if (k == "size") return vec(x, "house.size", s.houseSize, 0.3f, 60);
                if (k == "roof") return number(x, "house.roof", s.roof, 0.02f, 1);
                return false;
            });
        } else if (key == "mast") {
            ok = object(v, key, [&](const std::string& k, const platform::Json& x) {
                if (k == "z") return number(x, "mast.z", s.mastZ, -50, 50);
                if (k == "height") return number(x, "mast.height", s.mastHeight, 0, 20);
                return false;
            });
        } else if (key == "rail") {
            ok = object(v, key, [&](const std::string& k, const platform::Json& x) {
                if (k == "height") return number(x, "rail.height", s.railHeight, 0, 2);
                if (k == "from") return number(x, "rail.from", s.railFrom, 0, 1);
                if (k == "to") return number(x, "rail.to", s.railTo, 0, 1);
                return false;
            });
        } else if (key == "bulwark") {
            ok = number(v, key, s.bulwark, 0.02f, 2);
        } else if (key == "fenders" && (ok = number(v, key, count, 0, 12))) {
            s.fenders = static_cast<int>(count);
        } else if (key == "lifebuoys" && (ok = number(v, key, count, 0, 8))) {
            s.lifebuoys = static_cast<int>(count);
        } else if (ok) {
            error = key == "hull" ? "hull: expected a hull name" : "unknown key \"" + key + "\"";
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    // Checked after the loop because the keys may come in any order.
    if (s.hull.empty()) {
        error = "hull: missing (the name of a hull in hulls.json)";
        return false;
    }
    return true;
}

bool RegisterSuperstructureMeshes(const platform::Content& content) {
    return content.ForEachEntry("superstructures.json", "ship", [](const std::string& name, const platform::Json& entry,
                                                                   std::string& error) {
        // Made anew for each ship, so one ship's values do not carry over to the next.
        SuperstructureShape shape;
        HullShape hull;
        if (!ReadSuperstructureShape(entry, shape, error)) {
            return false;
        }
        if (!FindHullShape(shape.hull, hull)) {
            error = "no hull named \"" + shape.hull + "\" in hulls.json";
            return false;
        }
        // Both checks come before this, so a ship with bad data registers neither of its meshes.
        platform::MeshLibrary::Register(name + "House", MakeHouseMesh(shape, name + "House"));
        platform::MeshLibrary::Register(name + "Fittings", MakeFittingsMesh(shape, hull, name + "Fittings"));
        return true;
    });
}

} // namespace game
