/*
 * Turns the scene's static colliders into one flat, vertex-coloured mesh. BuildMap projects each
 * collider onto the x-z plane as a Footprint, sorts these by area, and feeds sea, land, dots and
 * route dashes to a ChartBuilder at rising heights, so that later layers lie over earlier ones.
 * Work is done in world coordinates until ChartBuilder converts each vertex to this object's local
 * space. The scene is read once per build, so anything that moves or appears afterwards is not on
 * the chart until BuildMap runs again.
 */
#include "level_ui/RadarMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace game {

using namespace platform;

namespace {

struct Point {
    float x = 0, z = 0;
};

// What one collider covers seen from above: a convex outline, or loose triangles for a mesh
// (an island's outline need not be convex).
struct Footprint {
    std::vector<Point> outline;
    std::vector<Point> triangles; // three per triangle
    Color color;
    float area = 0;
    // Starts inside out, so the first Grow sets both corners.
    Point lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};

    void Grow(Point p) {
        lo = {std::min(lo.x, p.x), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.z, p.z)};
    }
};

// Twice the signed area of the triangle o, a, b: positive when it turns from x towards z, 0 when
// the points lie on a line. For (0, 0), (1, 0), (0, 1) it is 1.
float Cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Monotone chain; the outline comes back counter-clockwise without repeated points.
std::vector<Point> ConvexHull(std::vector<Point> points) {
    std::sort(points.begin(), points.end(),
              [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    if (points.size() < 3) {
        return points;
    }
    std::vector<Point> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // Popping on 0 as well drops repeated points and points in the middle of a straight edge.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The way back builds the other side; `lower` keeps it from popping points of the finished
    // first side. The unit square comes out as (0, 0), (1, 0), (1, 1), (0, 1).
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    // The last point pushed is the starting point again, so it is cut off.
    hull.resize(k - 1);
    return hull;
}

// Shoelace sum; the absolute value makes the winding irrelevant. The unit square sums to 2 and
// gives 1.
float OutlineArea(const std::vector<Point>& outline) {
    float twice = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Point a = outline[i], b = outline[(i + 1) % outline.size()];
        twice += a.x * b.z - b.x * a.z;
    }
    return std::fabs(twice) * 0.5f;
}

// Appends to `out` without clearing it, which lets a capsule collect two circles before the hull
// is taken. The corners lie on the circle, so the polygon is slightly smaller than the disc.
void AddCircle(std::vector<Point>& out, Vec3 centre, float radius, int segments = 16) {
    for (int i = 0; i < segments; ++i) {
        const float a = Mathf::PI * 2 * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({centre.x + radius * std::cos(a), centre.z + radius * std::sin(a)});
    }
}

// Gives a round shape the largest of its axis scales: radius 2 under scale (1, 3, 1) becomes 6.
// Absolute values keep a mirrored, negative scale from giving a negative radius.
float MaxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

Vec3 CapsuleAxis(CapsuleDirection d) {
    return d == CapsuleDirection::X ? Vec3::Right() : d == CapsuleDirection::Z ? Vec3::Forward() : Vec3::Up();
}

// The shape in world terms: outline points (or mesh triangles) and the height of its top.
bool Project(const Collider& collider, Footprint& f, float& top) {
    const Transform& t = collider.transform();
    const ColliderShape shape = collider.Shape();
    const Vec3 scale = t.lossyScale();
    std::vector<Point> points;
    top = -1e30f;
    auto world = [&](Vec3 local) {
        const Vec3 p = t.TransformPoint(local);
        top = std::max(top, p.y);
        return p;
    };
    switch (shape.kind) {
    case ColliderShape::Kind::Box:
        // Each bit of `corner` picks the sign on one axis: corner 5 (binary 101) is +x, -y, +z.
        // All eight are needed because a rotated box can show any of them at its outline or top.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 half = shape.size * 0.5f;
            const Vec3 p = world(shape.center + Vec3{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                                     corner & 4 ? half.z : -half.z});
            points.push_back({p.x, p.z});
        }
        break;
    case ColliderShape::Kind::Sphere: {
        const Vec3 c = world(shape.center);
        const float r = shape.radius * MaxAbs(scale);
        // `world` only recorded the height of the centre, so the radius is added here.
        top = c.y + r;
        AddCircle(points, c, r);
        break;
    }
    case ColliderShape::Kind::Capsule: {
        const float r = shape.radius * MaxAbs(scale);
        // The height includes the round caps: height 4 and radius 1 put the cap centres 1 either
        // side of the middle. A capsule shorter than its two caps is clamped to 0 and becomes a
        // sphere.
        const Vec3 reach = CapsuleAxis(shape.direction) * std::max(shape.height * 0.5f - shape.radius, 0.0f);
        for (Vec3 end : {shape.center - reach, shape.center + reach}) {
            const Vec3 c = world(end);
            top = std::max(top, c.y + r);
            AddCircle(points, c, r);
        }
        break;
    }
    case ColliderShape::Kind::Mesh: {
        const Mesh* mesh = shape.mesh.get();
        if (!mesh) {
            return false;
        }
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            Point corners[3];
            for (int k = 0; k < 3; ++k) {
                const Vec3 p = world(mesh->positions[mesh->indices[i + k]]);
                corners[k] = {p.x, p.z};
                f.Grow(corners[k]);
            }
            const float a = Cross(corners[0], corners[1], corners[2]);
            // A vertical face has no area from above and adds no triangle, though its corners have
            // already widened the extents.
            if (a != 0) {
                f.triangles.insert(f.triangles.end(), corners, corners + 3);
                f.area += std::fabs(a) * 0.5f; // overlapping faces count twice: only the order of drawing uses it
            }
        }
        return !f.triangles.empty();
    }
    }
    f.outline = ConvexHull(points);
    for (Point p : f.outline) {
        f.Grow(p);
    }
    f.area = OutlineArea(f.outline);
    // Fewer than three points means the shape has no area from above, such as a box flattened to a
    // line, and the caller skips it.
    return f.outline.size() >= 3;
}

// Takes the collider's own renderer before one on a child, and falls back when there is none or it
// has no mesh. Alpha is forced to 1 so a see-through material still gives a solid footprint.
Color ColorOf(const Collider& collider, Color fallback) {
    const MeshRenderer* renderer = collider.gameObject().GetComponent<MeshRenderer>();
    if (!renderer) {
        renderer = collider.gameObject().GetComponentInChildren<MeshRenderer>();
    }
    if (!renderer || !renderer->mesh) {
        return fallback;
    }
    Color c = renderer->RenderMaterial(0).MainColor();
    c.a = 1;
    return c;
}

// Collects triangles given in world coordinates. It holds a reference to the transform, which must
// outlive it and must belong to the object that will show the mesh, or the chart lands elsewhere.
class ChartBuilder {
public:
    explicit ChartBuilder(const Transform& space) : space_(space) { builder_.UseColors(true); }

    void Triangle(Point a, Point b, Point c, float y, Color color) {
        // Vertices are not shared between triangles, so each triangle keeps one flat colour.
        const uint32_t i = Vertex(a, y, color), j = Vertex(b, y, color), k = Vertex(c, y, color);
        builder_.AddTriangle(i, j, k);
    }
    // Splits n corners into n - 2 triangles that meet at the first. This is right only for convex
    // outlines, which is why mesh footprints bypass it.
    void Fan(const std::vector<Point>& outline, float y, Color color) {
        for (size_t i = 1; i + 1 < outline.size(); ++i) {
            Triangle(outline[0], outline[i], outline[i + 1], y, color);
        }
    }
    void Quad(Point a, Point b, Point c, Point d, float y, Color color) {
        Triangle(a, b, c, y, color);
        Triangle(a, c, d, y, color);
    }
    std::shared_ptr<Mesh> Finish(const std::string& name) { return builder_.BuildShared(name); }
    uint32_t VertexCount() const { return builder_.VertexCount(); }

private:
    uint32_t Vertex(Point p, float y, Color color) {
        return builder_.AddVertex(space_.InverseTransformPoint({p.x, y, p.z}), Vec3::Up(), {}, color);
    }

    const Transform& space_;
    MeshBuilder builder_;
};

} // namespace

void RadarMap::Reflect(Registrar<RadarMap>& r) {
    r.Field<&RadarMap::material>("material")
        .Field<&RadarMap::mapHeight>("mapHeight")
        .Field<&RadarMap::margin>("margin")
        .Field<&RadarMap::seaColor>("seaColor")
        .Field<&RadarMap::landColor>("landColor")
        .Field<&RadarMap::routeColor>("routeColor")
        .Field<&RadarMap::lighten>("lighten")
        .Field<&RadarMap::routeWidth>("routeWidth")
        .Field<&RadarMap::dashLength>("dashLength")
        .Field<&RadarMap::gapLength>("gapLength")
        .Field<&RadarMap::dotRadius>("dotRadius")
        .Field<&RadarMap::deepestTop>("deepestTop")
        .Field<&RadarMap::routeName>("routeName")
        .Method<&RadarMap::BuildMap>("BuildMap");
}

void RadarMap::Start() {
    BuildMap();
}

void RadarMap::BuildMap() {
    const std::string who = "RadarMap on " + gameObject().name();
    std::vector<Footprint> footprints;
    for (Collider* collider : FindObjectsOfType<Collider>()) {
        if (collider->isTrigger || !collider->enabled() || collider->gameObject().GetComponentInParent<Rigidbody>()) {
            continue;
        }
        Footprint f;
        float top = 0;
        // `top` is meaningful only when Project succeeds, so the order of the two tests matters.
        if (!Project(*collider, f, top) || top < deepestTop) {
            continue;
        }
        // With `lighten` at 0.3, a channel of 0.5 becomes 0.65.
        f.color = Color::Lerp(ColorOf(*collider, landColor), Color::White(), lighten);
        footprints.push_back(std::move(f));
    }

    // The route, from the start through the markers in order.
    std::vector<Point> route;
    if (GameObject* start = GameObject::Find("PlayerPos")) {
        const Vec3 p = start->transform().position();
        route.push_back({p.x, p.z});
    }
    if (GameObject* markers = GameObject::Find(routeName)) {
        for (Transform* marker : markers->transform().Children()) {
            const Vec3 p = marker->position();
            route.push_back({p.x, p.z});
        }
    } else if (!routeName.empty()) {
        LogWarning(who + ": no object \"" + routeName + "\", so the chart shows no route");
    }

    Point lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    auto grow = [&](Point p) {
        lo = {std::min(lo.x, p.x), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.z, p.z)};
    };
    for (const Footprint& f : footprints) {
        grow(f.lo);
        grow(f.hi);
    }
    for (Point p : route) {
        grow(p);
    }
    const Vec3 centre = transform().position();
    // Counting this object's own position keeps the bounds valid even with no footprint and no
    // route.
    grow({centre.x, centre.z});

    ChartBuilder chart(transform());
    chart.Quad({lo.x - margin, lo.z - margin}, {lo.x - margin, hi.z + margin}, {hi.x + margin, hi.z + margin},
               {hi.x + margin, lo.z - margin}, mapHeight - 5, seaColor);

    // Large footprints first and lowest, so a quay stays visible on the land it juts from.
    std::sort(footprints.begin(), footprints.end(), [](const Footprint& a, const Footprint& b) { return a.area > b.area; });
    for (size_t rank = 0; rank < footprints.size(); ++rank) {
        const Footprint& f = footprints[rank];
        // Each rank lies 0.02 higher so that overlapping footprints do not share a plane: rank 50
        // is 1 above mapHeight. The cap, reached at rank 200, keeps them below the dots at 4.5 and
        // the route at 5.
        const float y = mapHeight + std::min(0.02f * static_cast<float>(rank), 4.0f);
        const float across = std::max(f.hi.x - f.lo.x, f.hi.z - f.lo.z);
        // With dotRadius 16 the limit is 32, so a footprint of 20 by 12 becomes a ten-sided dot at
        // the middle of its extents.
        if (across < dotRadius * 2) {
            std::vector<Point> dot;
            AddCircle(dot, {(f.lo.x + f.hi.x) * 0.5f, 0, (f.lo.z + f.hi.z) * 0.5f}, dotRadius, 10);
            chart.Fan(dot, mapHeight + 4.5f, f.color);
        } else if (!f.outline.empty()) {
            chart.Fan(f.outline, y, f.color);
        } else {
            for (size_t i = 0; i + 2 < f.triangles.size(); i += 3) {
                chart.Triangle(f.triangles[i], f.triangles[i + 1], f.triangles[i + 2], y, f.color);
            }
        }
    }

    // Dashes run on across the markers, so the pattern does not restart at each one.
    const float period = std::max(dashLength + gapLength, 1.0f);
    // Route length covered by earlier legs. With dashes of 45 and gaps of 30, a first leg of 100
    // draws 0 to 45 and 75 to 100; the next leg starts at phase 25 and finishes the dash with 20
    // more.
    float along = 0;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const Point a = route[i], b = route[i + 1];
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        // Two markers on the same spot have no direction, and dividing by the length would fail.
        if (length <= 0) {
            continue;
        }
        const Point dir{(b.x - a.x) / length, (b.z - a.z) / length};
        // Perpendicular to the leg and half the width long: direction (1, 0) with width 18 gives
        // (0, 9).
        const Point side{-dir.z * routeWidth * 0.5f, dir.x * routeWidth * 0.5f};
        for (float s = 0; s < length;) {
            const float phase = std::fmod(along + s, period);
            const bool inDash = phase < dashLength;
            const float step = std::min(length - s, inDash ? dashLength - phase : period - phase);
            if (inDash) {
                const Point p{a.x + dir.x * s, a.z + dir.z * s};
                const Point q{a.x + dir.x * (s + step), a.z + dir.z * (s + step)};
                chart.Quad({p.x - side.x, p.z - side.z}, {p.x + side.x, p.z + side.z}, {q.x + side.x, q.z + side.z},
                           {q.x - side.x, q.z - side.z}, mapHeight + 5, routeColor);
            }
            // A minimum advance, since rounding near a dash's end could make the step too small to
            // move `s` and the loop would not finish.
            s += std::max(step, 0.01f);
        }
        along += length;
    }

    std::shared_ptr<Mesh> mesh = chart.Finish("RadarMap:" + gameObject().name());
    // Returning before SetMesh leaves whatever the renderer showed before.
    if (const std::string problem = mesh->Validate(); !problem.empty()) {
        LogError(who + ": the chart's mesh is unusable (" + problem + ")");
        return;
    }
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        renderer = gameObject().AddComponent<MeshRenderer>();
    }
    renderer->SetMesh(mesh);
    if (material) {
        renderer->materials = {material};
    } else {
        LogWarning(who + ": no material; the chart is drawn in the fallback grey");
    }
    const int layer = Engine::Current().content().LayerIndex("Radar");
    if (layer >= 0) {
        gameObject().SetLayer(layer);
    } else {
        LogError(who + ": the project has no layer \"Radar\"; the chart stays on layer " +
                 std::to_string(gameObject().layer()));
    }
}

} // namespace game
