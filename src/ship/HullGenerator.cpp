/*
 * Turns a few hull numbers into a three-part mesh and remembers each shape by name for code that
 * builds on the hull later. Section computes one starboard half cross-section for a station, using
 * the breadth, keel and deck curves; MakeHullMesh strings such sections together from stern to
 * bow, mirrors them to port, then adds the stern face, the deck and the waterline band.
 * HullDeckEdge runs the same Section, so fittings placed with it follow the hull.
 * RegisterHullMeshes reads the data and must fill the shape map before the superstructures are
 * registered.
 */
#include "ship/HullGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/render/Primitives.h"
#include "ship/ShipTextures.h"
#include "ship/SuperstructureGenerator.h"

namespace game {

using platform::Vec2;
using platform::Vec3;

namespace {

// Section yields four bottom points (indices 0 to 3, the chine being 3) and five side points (4 to
// 8). MakeHullMesh uses this count as its vertex stride, so Section must return exactly this many
// at every station.
constexpr int kSectionPoints = 9; // keel, bottom, chine, side up to the deck edge

// Breadth of the hull at a station, as a share of the half beam; s runs 0 (stern) … 1 (bow).
float BreadthShare(const HullShape& h, float s) {
    // Both branches give 1 at this station, so the outline has no step there. Aft of it, a
    // sternWidth of 0.8 at s = 0.21 gives t = 0.5, eased = 0.75 and a share of 0.8 + 0.2 × 0.75 =
    // 0.95.
    const float widest = 0.42f;
    if (s <= widest) {
        float t = s / widest; // 0 at the transom … 1 at the widest point
        float eased = 1 - (1 - t) * (1 - t);
        return h.sternWidth + (1 - h.sternWidth) * eased;
    }
    float t = (s - widest) / (1 - widest); // 0 at the widest point … 1 at the stem
    // A full bow keeps its breadth longer before it closes.
    float exponent = 1.4f + 3.0f * h.bowFullness;
    // At s = 1 the share is 0, so the two sides meet at the stem. A bowFullness of 0.25 gives an
    // exponent of 2.15, a fullness of 1 gives 4.4.
    return std::max(0.0f, 1 - std::pow(t, exponent));
}

// Keel height: level aft, sweeping up to the stem (the forefoot).
float KeelY(const HullShape& h, float s, float bottom) {
    // The test keeps the base of the power from going negative, which with a fractional exponent
    // would give NaN. At the stem the rise is 1 and the keel has climbed 0.8 of the depth, which
    // is still below the deck.
    float rise = s > 0.7f ? std::pow((s - 0.7f) / 0.3f, 1.6f) : 0.0f;
    return bottom + rise * (h.depth * 0.8f);
}

float DeckY(const HullShape& h, float s, float deck) { return deck + h.sheer * s * s; }

// One half cross-section (starboard), keel first, deck edge last.
std::vector<Vec2> Section(const HullShape& h, float s) {
    // Heights are measured from y = 0: a depth of 1.8 with a draftShare of 0.5 puts the keel at
    // -0.9 and the deck at 0.9 before sheer.
    const float bottom = -h.depth * h.draftShare;
    const float deck = h.depth * (1 - h.draftShare);
    const float halfBeam = 0.5f * h.beam * BreadthShare(h, s);
    const float keel = KeelY(h, s, bottom);
    const float top = DeckY(h, s, deck);
    // Capping the chine at the deck edge keeps the heights from ever falling along the section,
    // which SectionBreadthAt relies on. With the default shape at the widest station, the half
    // beam is 2, the keel is at -0.9 and the chine at -0.9 + 0.42 + 0.09 = -0.39.
    const float chineY = std::min(top, keel + h.deadrise * halfBeam * 0.6f + 0.05f * h.depth);
    const float chineX = halfBeam * (1 - h.flare);
    std::vector<Vec2> pts;
    // Bottom: keel to chine, slightly rounded.
    for (int i = 0; i < 4; ++i) {
        float t = i / 3.0f;
        pts.push_back({chineX * t, keel + (chineY - keel) * std::pow(t, 1.3f)});
    }
    // Side: chine up to the deck edge, flaring out.
    for (int i = 1; i <= kSectionPoints - 4; ++i) {
        // Starts at 1 because the chine itself is already the last bottom point. The square root
        // makes the side lean out quickly just above the chine and run nearly straight up at the
        // deck edge.
        float t = i / static_cast<float>(kSectionPoints - 4);
        pts.push_back({chineX + (halfBeam - chineX) * std::sqrt(t), chineY + (top - chineY) * t});
    }
    return pts;
}

// Half breadth of a section at height y; false where the section does not reach down to y.
bool SectionBreadthAt(const std::vector<Vec2>& pts, float y, float& x) {
    // Only a height below the keel fails. A height above the deck edge takes the deck edge's
    // breadth, through the fall-through after the loop.
    if (y < pts.front().y) {
        return false;
    }
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        if (y <= pts[k + 1].y) {
            float span = pts[k + 1].y - pts[k].y;
            // Two points at almost the same height would divide by nearly zero, so the upper
            // point's breadth is taken instead.
            float t = span > 1e-5f ? (y - pts[k].y) / span : 1.0f;
            x = pts[k].x + (pts[k + 1].x - pts[k].x) * t;
            return true;
        }
    }
    x = pts.back().x;
    return true;
}

// Filled by RegisterHullMeshes and read by FindHullShape. The map is created on the first call, so
// it does not depend on the order in which other globals are initialised.
std::map<std::string, HullShape>& Shapes() {
    static std::map<std::string, HullShape> shapes;
    return shapes;
}

} // namespace

// Takes the last point of the section, which is the deck edge, and places it in z as MakeHullMesh
// does: a length of 12 runs from -6 at the stern to 6 at the bow. Between stations the mesh is
// straight while this follows the curve, so the two can differ slightly there.
Vec3 HullDeckEdge(const HullShape& h, float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    Vec2 edge = Section(h, s).back();
    return {edge.x, edge.y, -0.5f * h.length + s * h.length};
}

bool FindHullShape(const std::string& name, HullShape& shape) {
    auto it = Shapes().find(name);
    if (it == Shapes().end()) {
        return false;
    }
    shape = it->second;
    return true;
}

platform::Mesh MakeHullMesh(const HullShape& h, const std::string& name) {
    // A shape can be filled in code without passing through ReadHullShape, so the lower limit is
    // applied here too. It also keeps the division below away from zero. There is one more section
    // than there are stations, for both ends.
    const int stations = std::max(4, h.stations);
    std::vector<std::vector<Vec2>> sections;
    std::vector<float> zs;
    for (int i = 0; i <= stations; ++i) {
        float s = i / static_cast<float>(stations);
        sections.push_back(Section(h, s));
        zs.push_back(-0.5f * h.length + s * h.length);
    }

    platform::Mesh mesh;
    mesh.name = name;
    // Shell: both sides, vertices shared along a side so the normals come out smooth.
    auto shell = [&](float side) {
        // Each side starts its own run of vertices, so port and starboard share none, not even
        // along the keel.
        const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
        for (int i = 0; i <= stations; ++i) {
            for (int k = 0; k < kSectionPoints; ++k) {
                const Vec2 p = sections[i][k];
                mesh.positions.push_back({side * p.x, p.y, zs[i]});
                mesh.uvs.push_back({zs[i], p.y});
            }
        }
        for (int i = 0; i < stations; ++i) {
            for (int k = 0; k < kSectionPoints - 1; ++k) {
                // The quad's corners: a and d lie on this station, b and c on the next one towards
                // the bow, with c and d one point higher up the section.
                uint32_t a = base + i * kSectionPoints + k;
                uint32_t b = a + kSectionPoints;
                uint32_t c = b + 1;
                uint32_t d = a + 1;
                // Clockwise seen from outside: the winding flips with the side.
                if (side > 0) {
                    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
                } else {
                    mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
                }
            }
        }
    };
    shell(1);
    shell(-1);
    // Transom: a flat face closing the stern.
    {
        // The stern points are added again instead of reusing the shell's, so that the corner
        // between side and transom stays sharp. Starboard points come first and port points
        // follow, kSectionPoints later.
        const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
        for (float side : {1.0f, -1.0f}) {
            for (int k = 0; k < kSectionPoints; ++k) {
                const Vec2 p = sections[0][k];
                mesh.positions.push_back({side * p.x, p.y, zs[0]});
                mesh.uvs.push_back({side * p.x, p.y});
            }
        }
        for (int k = 0; k < kSectionPoints - 1; ++k) {
            uint32_t s0 = base + k, s1 = base + k + 1;
            uint32_t p0 = base + kSectionPoints + k, p1 = base + kSectionPoints + k + 1;
            mesh.indices.insert(mesh.indices.end(), {s0, p0, p1, s0, p1, s1});
        }
    }
    // Must run after the shell and transom and before the deck. The parts below push their own
    // normals, one for each vertex, and a later recalculation would replace them.
    mesh.RecalculateNormals();
    const uint32_t shellIndices = static_cast<uint32_t>(mesh.indices.size());

    // Deck: a flat-shaded surface between the two deck edges, as its own sub-mesh.
    const uint32_t deckBase = static_cast<uint32_t>(mesh.positions.size());
    // Each station adds two vertices, starboard then port, which is the layout the index
    // arithmetic below expects.
    for (int i = 0; i <= stations; ++i) {
        const Vec2 edge = sections[i][kSectionPoints - 1];
        for (float side : {1.0f, -1.0f}) {
            mesh.positions.push_back({side * edge.x, edge.y, zs[i]});
            mesh.normals.push_back(Vec3::Up());
            mesh.uvs.push_back({zs[i], side * edge.x});
        }
    }
    for (int i = 0; i < stations; ++i) {
        uint32_t s0 = deckBase + i * 2, p0 = s0 + 1, s1 = s0 + 2, p1 = s0 + 3;
        mesh.indices.insert(mesh.indices.end(), {p0, p1, s1, p0, s1, s0});
    }
    const uint32_t deckIndices = static_cast<uint32_t>(mesh.indices.size()) - shellIndices;

    // Boot-top: a band around the waterline standing just proud of the shell.
    const float low = h.waterline - h.bootTop / 3, high = h.waterline + 2 * h.bootTop / 3;
    const float proud = 0.012f;
    for (float side : {1.0f, -1.0f}) {
        int previous = -1; // vertex of the last station that had the band
        for (int i = 0; i <= stations; ++i) {
            float xLow = 0, xHigh = 0;
            if (!SectionBreadthAt(sections[i], low, xLow) || !SectionBreadthAt(sections[i], high, xHigh)) {
                // Near the bow the keel may sweep up past the band. Forgetting the previous
                // station stops a quad from being stretched across the gap.
                previous = -1;
                continue;
            }
            const uint32_t at = static_cast<uint32_t>(mesh.positions.size());
            // Perpendicular to the line from the band's lower to its upper edge within the
            // section: a vertical side gives a purely sideways normal, a flared one tilts it down.
            // The height difference is the band's breadth, so the vector has length as long as
            // bootTop is not zero.
            const Vec3 n = Vec3{side * (high - low), -(xHigh - xLow), 0}.Normalized();
            mesh.positions.push_back({side * (xLow + proud), low, zs[i]});
            mesh.positions.push_back({side * (xHigh + proud), high, zs[i]});
            mesh.normals.push_back(n);
            mesh.normals.push_back(n);
            mesh.uvs.push_back({zs[i], low});
            mesh.uvs.push_back({zs[i], high});
            if (previous >= 0) {
                uint32_t a = previous, b = previous + 1, c = at + 1, d = at;
                if (side > 0) {
                    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
                } else {
                    mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
                }
            }
            previous = static_cast<int>(at);
        }
    }
    const uint32_t bootIndices = static_cast<uint32_t>(mesh.indices.size()) - shellIndices - deckIndices;
    // Each pair is a first index and an index count, so the parts must be appended in this same
    // order: shell with transom, deck, boot-top.
    mesh.submeshes = {{0, shellIndices}, {shellIndices, deckIndices}, {shellIndices + deckIndices, bootIndices}};
    mesh.RecalculateBounds();
    return mesh;
}

// Keys that are absent leave their field as it was, so a fresh HullShape supplies the defaults.
// Values are written as they are read: on failure the shape may already hold some of them and
// should be discarded.
bool ReadHullShape(const platform::Json& j, HullShape& h, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object of hull numbers";
        return false;
    }
    struct Key {
        const char* name;
        // Points straight into the caller's shape, so a key that passes its range test is stored
        // without a further lookup.
        float* value;
        float min, max;
    } keys[] = {{"length", &h.length, 1, 200},       {"beam", &h.beam, 0.5f, 60},
                {"depth", &h.depth, 0.2f, 30},       {"draftShare", &h.draftShare, 0.05f, 0.95f},
                {"bowFullness", &h.bowFullness, 0, 1}, {"sternWidth", &h.sternWidth, 0, 1},
                {"sheer", &h.sheer, 0, 10},          {"deadrise", &h.deadrise, 0, 1},
                {"flare", &h.flare, 0, 0.5f},          {"waterline", &h.waterline, -10, 10},
                {"bootTop", &h.bootTop, 0.02f, 2}};
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "stations") {
            int stations = 0;
            if (!it->is_number_integer() || !platform::FieldTraits<int>::FromJson(stations, *it, nullptr).empty() ||
                stations < 4 || stations > 200) {
                error = "stations: expected a whole number 4 … 200";
                return false;
            }
            h.stations = stations;
            continue;
        }
        auto k = std::find_if(std::begin(keys), std::end(keys), [&](const Key& x) { return it.key() == x.name; });
        if (k == std::end(keys)) {
            error = "unknown key \"" + it.key() + "\"";
            return false;
        }
        if (!it->is_number() || it->get<double>() < k->min || it->get<double>() > k->max) {
            error = it.key() + ": expected a number " + std::to_string(k->min) + " … " + std::to_string(k->max);
            return false;
        }
        *k->value = it->get<float>();
    }
    return true;
}

bool RegisterHullMeshes(const platform::Content& content) {
    bool ok = content.ForEachEntry("hulls.json", "hull", [](const std::string& name, const platform::Json& entry,
                                                            std::string& error) {
        HullShape shape;
        if (!ReadHullShape(entry, shape, error)) {
            return false;
        }
        platform::MeshLibrary::Register(name, MakeHullMesh(shape, name));
        Shapes()[name] = shape;
        return true;
    });
    // The call stands before `&& ok` so that it runs even after a bad hull; the textures below are
    // ordered the same way. One start-up thus gets through all three steps.
    ok = RegisterSuperstructureMeshes(content) && ok;
    return RegisterShipTextures(content) && ok;
}

} // namespace game
