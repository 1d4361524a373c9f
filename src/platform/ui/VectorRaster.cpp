/*
 * Paints vector shapes into a floating-point image with smooth edges and converts it to 8-bit
 * RGBA. Draw picks a signed distance function for the shape's kind, negative inside and measured
 * in pixels, and Fill evaluates it at each pixel centre within the shape's bounds to get a
 * coverage. Shapes blend over what is already there, so the order of Draw calls matters. The
 * buffer holds colour multiplied by alpha until ToRgba divides it out again.
 */
#include "platform/ui/VectorRaster.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Signed distances in pixels, negative inside.
float RoundRectDistance(Vec2 p, Vec2 topLeft, Vec2 size, float radius) {
    // Works on a box shrunk by the corner radius, then takes the radius off the distance, which
    // rounds the corners. For a 10 x 10 box with radius 2, the centre gives q = (-3, -3) and so -3
    // - 2 = -5, the true depth. The radius is limited to half the shorter side.
    Vec2 half = size * 0.5f;
    Vec2 c = topLeft + half;
    float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    Vec2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a, ap = p - a;
    float len2 = Vec2::Dot(ab, ab);
    // Limiting t to 0..1 measures past the ends from the end point itself. A segment of no length
    // is treated as a point, which avoids dividing by zero.
    float t = len2 > 0 ? std::clamp(Vec2::Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(ap - ab * t);
}

// A segment with square ends that stop at its end points.
float ButtSegmentDistance(Vec2 p, Vec2 a, Vec2 b, float width) {
    Vec2 ab = b - a;
    float len = Length(ab);
    if (len <= 0) {
        return Length(p - a) - width * 0.5f;
    }
    Vec2 dir = ab / len;
    Vec2 rel = p - (a + b) * 0.5f;
    // u is the distance beyond the ends and v beyond the sides. For a line from (0, 0) to (10, 0)
    // of width 4, the point (12, 0) gives u = 2 and v = -2, so it lies 2 outside; with round caps
    // it would be on the edge.
    float u = std::fabs(Vec2::Dot(rel, dir)) - len * 0.5f;
    float v = std::fabs(rel.x * -dir.y + rel.y * dir.x) - width * 0.5f;
    Vec2 outside{std::max(u, 0.0f), std::max(v, 0.0f)};
    return Length(outside) + std::min(std::max(u, v), 0.0f);
}

// Needs at least one point, which Draw ensures. Squared distances are compared so that one square
// root at the end is enough.
float PolygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    const size_t n = v.size();
    float d = Vec2::Dot(p - v[0], p - v[0]);
    float sign = 1;
    // j trails i by one, starting at the last point, so the first edge handled is the one that
    // closes the outline.
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        float len2 = Vec2::Dot(e, e);
        float t = len2 > 0 ? std::clamp(Vec2::Dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
        Vec2 b = w - e * t;
        d = std::min(d, Vec2::Dot(b, b));
        // The sign flips for each edge that a horizontal line from p crosses on one side, so an
        // odd number of crossings means inside. Comparing with >= at one end and < at the other
        // counts a corner level with p once, not twice.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            sign = -sign;
        }
    }
    return sign * std::sqrt(d);
}

Vec2 Direction(float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    return {std::sin(r), -std::cos(r)}; // 0 is up, clockwise on a y-down picture
}

std::vector<Vec2> StarPoints(const VectorShape& s) {
    std::vector<Vec2> out;
    int tips = std::max(2, s.count);
    for (int k = 0; k < tips * 2; ++k) {
        // Outer and inner points alternate: 5 tips make 10 points, 36 degrees apart.
        float angle = s.rotation + 180.0f * static_cast<float>(k) / static_cast<float>(tips);
        out.push_back(s.position + Direction(angle) * (k % 2 == 0 ? s.radius : s.innerRadius));
    }
    return out;
}

float ArcDistance(Vec2 p, const VectorShape& s) {
    float span = s.to - s.from;
    Vec2 rel = p - s.position;
    float ringDistance = std::fabs(Length(rel) - s.radius) - s.width * 0.5f;
    if (span >= 360) {
        return ringDistance;
    }
    // The arguments are arranged to match Direction, with 0 up and angles growing clockwise.
    float angle = std::atan2(rel.x, -rel.y) * Mathf::Rad2Deg;
    float offset = std::fmod(angle - s.from, 360.0f);
    // fmod keeps the sign of its input, so negative offsets are brought into 0..360. For an arc
    // from 300 to 420, a point at 10 degrees gives -290, then 70, which is within the span of 120.
    if (offset < 0) {
        offset += 360;
    }
    if (offset <= span) {
        return ringDistance;
    }
    auto endDistance = [&](float degrees) {
        Vec2 d = Direction(degrees);
        if (s.roundCaps) {
            return Length(p - (s.position + d * s.radius)) - s.width * 0.5f;
        }
        // A flat end is measured to a line drawn across the ring's width.
        Vec2 inner = s.position + d * (s.radius - s.width * 0.5f);
        Vec2 outer = s.position + d * (s.radius + s.width * 0.5f);
        return SegmentDistance(p, inner, outer);
    };
    return std::min(endDistance(s.from), endDistance(s.to));
}

struct Bounds {
    float x0, y0, x1, y1;
};

Bounds BoundsOf(const VectorShape& s, const std::vector<Vec2>& polygon) {
    // Half the stroke or line width lies outside the shape's path, and the soft edge reaches half
    // a pixel further. Bounds that are too tight would cut the edge off.
    float grow = std::max(s.stroke, s.width) * 0.5f + 1.5f;
    Bounds b{};
    auto around = [&](Vec2 c, float r) {
        b = {c.x - r - grow, c.y - r - grow, c.x + r + grow, c.y + r + grow};
    };
    switch (s.kind) {
    case ShapeKind::Rect:
        b = {s.position.x - grow, s.position.y - grow, s.position.x + s.size.x + grow,
             s.position.y + s.size.y + grow};
        break;
    case ShapeKind::Circle:
    case ShapeKind::Ring:
    case ShapeKind::Arc:
        around(s.position, s.radius);
        break;
    case ShapeKind::Star:
        around(s.position, std::max(s.radius, s.innerRadius));
        break;
    case ShapeKind::Line:
        b = {std::min(s.position.x, s.end.x) - grow, std::min(s.position.y, s.end.y) - grow,
             std::max(s.position.x, s.end.x) + grow, std::max(s.position.y, s.end.y) + grow};
        break;
    case ShapeKind::Polygon:
    case ShapeKind::Polyline:
        // Starts from the first point, so the list must not be empty; Draw has already turned away
        // polygons and polylines that are too short.
        b = {polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
        for (Vec2 q : polygon) {
            b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
        }
        b = {b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow};
        break;
    }
    return b;
}

} // namespace

VectorRaster::VectorRaster(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      premultiplied_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

void VectorRaster::Draw(const VectorShape& s) {
    std::vector<Vec2> polygon = s.kind == ShapeKind::Star ? StarPoints(s) : s.points;
    if ((s.kind == ShapeKind::Polygon && polygon.size() < 3) ||
        (s.kind == ShapeKind::Polyline && polygon.size() < 2)) {
        return;
    }
    // Each shape's distance is its own type, so the pixel loop is compiled once per kind
    // rather than calling through a std::function for every pixel of every sprite.
    switch (s.kind) {
    case ShapeKind::Rect:
        Fill(s, polygon, [&](Vec2 p) { return RoundRectDistance(p, s.position, s.size, s.radius); });
        break;
    case ShapeKind::Circle:
        Fill(s, polygon, [&](Vec2 p) { return Length(p - s.position) - s.radius; });
        break;
    case ShapeKind::Ring:
        Fill(s, polygon,
             [&](Vec2 p) { return std::fabs(Length(p - s.position) - s.radius) - s.width * 0.5f; });
        break;
    case ShapeKind::Polygon:
    case ShapeKind::Star:
        Fill(s, polygon, [&](Vec2 p) { return PolygonDistance(p, polygon); });
        break;
    case ShapeKind::Line:
        Fill(s, polygon, [&](Vec2 p) {
            return s.roundCaps ? SegmentDistance(p, s.position, s.end) - s.width * 0.5f
                               : ButtSegmentDistance(p, s.position, s.end, s.width);
        });
        break;
    case ShapeKind::Polyline:
        Fill(s, polygon, [&](Vec2 p) {
            float d = 1e30f;
            size_t n = polygon.size();
            // A closed line has one more segment, which the remainder leads back to point 0: with
            // 4 points, i runs to 3 and joins 3 to 0. Taking the nearest segment paints
            // overlapping joints once, so a translucent line stays even.
            for (size_t i = 0; i + 1 < n + (s.closed ? 1 : 0); ++i) {
                d = std::min(d, SegmentDistance(p, polygon[i], polygon[(i + 1) % n]));
            }
            return d - s.width * 0.5f;
        });
        break;
    case ShapeKind::Arc:
        Fill(s, polygon, [&](Vec2 p) { return ArcDistance(p, s); });
        break;
    }
}

template <class Distance>
void VectorRaster::Fill(const VectorShape& s, const std::vector<Vec2>& polygon, Distance distance) {
    const bool outline = s.stroke > 0;
    // The other kinds already get their thickness from width, so stroke does not hollow them out.
    const bool strokable = s.kind == ShapeKind::Rect || s.kind == ShapeKind::Circle ||
                           s.kind == ShapeKind::Polygon || s.kind == ShapeKind::Star;

    Bounds b = BoundsOf(s, polygon);
    int x0 = std::max(0, static_cast<int>(std::floor(b.x0))),
        y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    int x1 = std::min(width_, static_cast<int>(std::ceil(b.x1))),
        y1 = std::min(height_, static_cast<int>(std::ceil(b.y1)));
    const float a = Mathf::Clamp01(s.color.a);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 p{x + 0.5f, y + 0.5f};
            float d = distance(p);
            if (outline && strokable) {
                // Turns a filled shape into a band centred on its edge. With a stroke of 4, a
                // point 1 pixel outside becomes 1 - 2 = -1 and is painted, while one 3 pixels
                // outside becomes 1 and is not.
                d = std::fabs(d) - s.stroke * 0.5f;
            }
            // A pixel is covered by the part of it inside the edge: half at the edge itself.
            float coverage = Mathf::Clamp01(0.5f - d);
            if (coverage <= 0) {
                continue;
            }
            float* px = &premultiplied_[(static_cast<size_t>(y) * width_ + x) * 4];
            float k = a * coverage;
            if (s.erase) {
                for (int c = 0; c < 4; ++c) {
                    // Scaling all four channels together keeps the colour premultiplied. Only the
                    // shape's alpha matters here, not its colour.
                    px[c] *= 1 - k;
                }
            } else {
                // Source-over blending with premultiplied values: white at k = 0.5 on an empty
                // pixel stores 0.5 in each channel, and ToRgba divides that back to full white.
                px[0] = s.color.r * k + px[0] * (1 - k);
                px[1] = s.color.g * k + px[1] * (1 - k);
                px[2] = s.color.b * k + px[2] * (1 - k);
                px[3] = k + px[3] * (1 - k);
            }
        }
    }
}

float VectorRaster::AlphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return premultiplied_[(static_cast<size_t>(y) * width_ + x) * 4 + 3];
}

// The colours come out not multiplied by alpha. Unpainted pixels near a shape borrow its colour at
// alpha 0, so filtering does not mix in the white that the rest keep.
std::vector<uint8_t> VectorRaster::ToRgba() const {
    const size_t n = static_cast<size_t>(width_) * height_;
    std::vector<float> rgb(n * 3, 1.0f);
    std::vector<uint8_t> known(n, 0);
    std::vector<uint8_t> out(n * 4, 0);
    for (size_t i = 0; i < n; ++i) {
        float alpha = premultiplied_[i * 4 + 3];
        // An alpha byte rounds up to 1 from 1/510, just above this limit, so a pixel with a
        // visible alpha byte keeps its own colour. The limit also keeps the division away from
        // zero.
        if (alpha > 1.0f / 512) {
            for (int c = 0; c < 3; ++c) {
                rgb[i * 3 + c] = Mathf::Clamp01(premultiplied_[i * 4 + c] / alpha);
            }
            known[i] = 1;
        }
        out[i * 4 + 3] = static_cast<uint8_t>(Mathf::Clamp01(alpha) * 255.0f + 0.5f);
    }
    // Two rings of bleeding cover what bilinear filtering can reach from a painted pixel.
    for (int pass = 0; pass < 2; ++pass) {
        // New pixels are marked in a copy, so they do not feed their neighbours within the same
        // pass. Otherwise the colour would run along the scan direction instead of growing by one
        // ring.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                size_t i = static_cast<size_t>(y) * width_ + x;
                if (known[i]) {
                    continue;
                }
                float sum[3] = {0, 0, 0};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) {
                            continue;
                        }
                        size_t j = static_cast<size_t>(ny) * width_ + nx;
                        if (known[j]) {
                            for (int c = 0; c < 3; ++c) {
                                sum[c] += rgb[j * 3 + c];
                            }
                            ++count;
                        }
                    }
                }
                if (count > 0) {
                    for (int c = 0; c < 3; ++c) {
                        rgb[i * 3 + c] = sum[c] / static_cast<float>(count);
                    }
                    next[i] = 1;
                }
            }
        }
        known = std::move(next);
    }
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            out[i * 4 + c] = static_cast<uint8_t>(rgb[i * 3 + c] * 255.0f + 0.5f);
        }
    }
    return out;
}

} // namespace platform
