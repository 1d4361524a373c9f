/*
 * Turns an element's rectangle into textured quads for the frame's draw list. Populate pairs the
 * sprite's texture and uv range with the rectangle, then picks a plain, nine-part or partly filled
 * shape by image type. The shapes are worked out in local units, and Emitter applies the screen
 * transform to the corners last, so a turned or scaled element needs no case of its own.
 */
#include "platform/ui/Image.h"

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Maps local points of the element's rectangle to the sprite's texture coordinates.
struct UvMap {
    // The rectangle the full uv range spans. A partial fill leaves it at full size, so the sprite
    // is cropped, not squeezed: a quad over the left half ends halfway between uvMin.x and
    // uvMax.x.
    Rect rect;
    Vec2 uvMin{0, 0}, uvMax{1, 1};

    Vec2 At(Vec2 p) const {
        float fx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
        float fy = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
        // v grows downwards in the texture while y grows upwards on screen.
        return {uvMin.x + (uvMax.x - uvMin.x) * fx, uvMax.y + (uvMin.y - uvMax.y) * fy};
    }
};

// Holds references to the list and the transform, so it must not outlive the Populate call that
// builds it.
struct Emitter {
    DrawList2D& list;
    const Affine2& toScreen;
    const Texture2D* texture;
    Color color;

    void Quad(Rect r, Vec2 uvBottomLeft, Vec2 uvTopRight) const {
        // Callers rely on this to drop empty pieces, such as the cells of a sliced sprite that has
        // no border on one side.
        if (r.width <= 0 || r.height <= 0) {
            return;
        }
        Vec2 corners[4] = {toScreen.Apply({r.xMin(), r.yMin()}), toScreen.Apply({r.xMax(), r.yMin()}),
                           toScreen.Apply({r.xMax(), r.yMax()}), toScreen.Apply({r.xMin(), r.yMax()})};
        Vec2 uvs[4] = {
            uvBottomLeft, {uvTopRight.x, uvBottomLeft.y}, uvTopRight, {uvBottomLeft.x, uvTopRight.y}};
        list.AddQuad(texture, corners, uvs, color);
    }
    void Quad(Rect r, const UvMap& map) const { Quad(r, map.At(r.min()), map.At(r.max())); }

    // A triangle as a quad with its last corner doubled, wound counter-clockwise.
    void Triangle(Vec2 a, Vec2 b, Vec2 c, const UvMap& map) const {
        // A clockwise sweep hands over its points in clockwise order: (0,0), (0,1), (1,0) gives
        // -1, so b and c swap. The uvs are looked up after the swap and stay with their corners.
        float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (cross < 0) {
            std::swap(b, c);
        }
        Vec2 corners[4] = {toScreen.Apply(a), toScreen.Apply(b), toScreen.Apply(c), toScreen.Apply(c)};
        Vec2 uvs[4] = {map.At(a), map.At(b), map.At(c), map.At(c)};
        list.AddQuad(texture, corners, uvs, color);
    }
};

// Largest centred rectangle with the sprite's proportions: a square sprite in 200 x 100 gets 100 x
// 100, moved in by 50. Sizes of zero or less return the rectangle unchanged, which also avoids
// dividing by zero.
Rect FitAspect(Rect r, Vec2 spriteSize) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) {
        return r;
    }
    float aspect = spriteSize.x / spriteSize.y;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

void EmitSliced(const Emitter& e, Rect r, const Sprite& s, float borderScale) {
    float scale = borderScale > 0 ? borderScale : 1.0f;
    float l = s.border.left * scale, rt = s.border.right * scale;
    float b = s.border.bottom * scale, t = s.border.top * scale;
    // A rectangle smaller than its borders shrinks them in proportion rather than folding over.
    if (l + rt > r.width && l + rt > 0) {
        // Borders of 30 and 30 in a width of 40 become 20 each, leaving nothing for the middle
        // column.
        float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    float du = s.uvMax.x - s.uvMin.x, dv = s.uvMax.y - s.uvMin.y;
    float sx = s.size.x > 0 ? s.size.x : 1, sy = s.size.y > 0 ? s.size.y : 1;
    float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    // The cuts use the unscaled border: 10 on a sprite 100 wide takes a tenth of its u range,
    // whatever borderScale makes of it on screen.
    float us[4] = {s.uvMin.x, s.uvMin.x + du * s.border.left / sx, s.uvMax.x - du * s.border.right / sx,
                   s.uvMax.x};
    // Runs from uvMax.y to uvMin.y because ys climbs from the bottom edge while v grows downwards.
    float vs[4] = {s.uvMax.y, s.uvMax.y - dv * s.border.bottom / sy, s.uvMin.y + dv * s.border.top / sy,
                   s.uvMin.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            e.Quad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j]},
                   {us[i + 1], vs[j + 1]});
        }
    }
}

// The point where a ray from the centre at `angle` leaves the square -1 … 1.
Vec2 OnSquare(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    // The larger of the two is never near zero, so the division holds; 45 degrees lands on the
    // corner (1, 1).
    float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

// Draws a fan of triangles from the centre to the rectangle's edge. Angles are taken on a square
// that is then stretched to the rectangle, so the diagonal steps meet its corners at any
// proportions.
void EmitRadial(const Emitter& e, const UvMap& map, Rect r, int origin, bool clockwise, float amount) {
    constexpr float kTau = 2 * Mathf::PI;
    static const float kStart[4] = {-Mathf::PI / 2, 0, Mathf::PI / 2, Mathf::PI}; // bottom, right, top, left
    float start = kStart[Mathf::Clamp(origin, 0, 3)];
    float sweep = amount * kTau;
    float dir = clockwise ? -1.0f : 1.0f;
    // Steps of the sweep: its ends and every corner of the square it passes.
    std::vector<float> steps = {0, sweep};
    for (int k = 0; k < 4; ++k) {
        float corner = Mathf::PI / 4 + k * Mathf::PI / 2;
        // Distance from the start to the corner in the sweep's direction, brought into one turn.
        // From the bottom, clockwise with amount 0.5, the corners lie at 225, 135, 45 and 315
        // degrees; 45 and 135 fall inside the sweep of 180, giving three triangles.
        float offset = std::fmod(dir * (corner - start), kTau);
        if (offset < 0) {
            offset += kTau;
        }
        if (offset > 0 && offset < sweep) {
            steps.push_back(offset);
        }
    }
    std::sort(steps.begin(), steps.end());
    Vec2 center = r.center();
    Vec2 half{r.width * 0.5f, r.height * 0.5f};
    auto point = [&](float step) {
        Vec2 n = OnSquare(start + dir * step);
        return Vec2{center.x + n.x * half.x, center.y + n.y * half.y};
    };
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        // Skips slivers left when the sweep ends almost exactly on a corner.
        if (steps[i + 1] - steps[i] > 1e-6f) {
            e.Triangle(center, point(steps[i]), point(steps[i + 1]), map);
        }
    }
}

void EmitFilled(const Emitter& e, const UvMap& map, Rect r, FillMethod method, int origin, bool clockwise,
                float amount) {
    switch (method) {
    case FillMethod::Horizontal: {
        float w = r.width * amount;
        // Any origin other than 1 fills from the left, and below from the bottom.
        e.Quad(origin == 1 ? Rect{r.xMax() - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height}, map);
        break;
    }
    case FillMethod::Vertical: {
        float h = r.height * amount;
        e.Quad(origin == 1 ? Rect{r.x, r.yMax() - h, r.width, h} : Rect{r.x, r.y, r.width, h}, map);
        break;
    }
    case FillMethod::Radial360:
        if (amount >= 1) {
            e.Quad(r, map);
        } else {
            EmitRadial(e, map, r, origin, clockwise, amount);
        }
        break;
    }
}

} // namespace

void Image::Reflect(Registrar<Image>& r) {
    r.Field<&Image::sprite>("sprite")
        .Field<&Image::color>("color")
        .Field<&Image::raycastTarget>("raycastTarget")
        .Field<&Image::type>("imageType") // "type" names the component class in data
        .Field<&Image::fillMethod>("fillMethod")
        .Field<&Image::fillOrigin>("fillOrigin")
        .Field<&Image::fillAmount>("fillAmount")
        .Field<&Image::fillClockwise>("fillClockwise")
        .Field<&Image::preserveAspect>("preserveAspect")
        .Field<&Image::borderScale>("borderScale")
        .Method<&Image::SetFillAmount>("SetFillAmount")
        .Method<&Image::SetSprite>("SetSprite");
}

void Image::SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }

void Image::SetSprite(const std::string& name) {
    sprite = AssetRef<Sprite>(name);
    // An empty name clears the sprite without a warning.
    if (!name.empty() && !sprite) {
        LogWarning(World::PathOf(gameObject()) + ": Image: no sprite named \"" + name + "\"");
        sprite = AssetRef<Sprite>();
    }
}

void Image::Populate(DrawList2D& list, const ElementSpace& space) const {
    const Sprite* s = sprite.get();
    Emitter e{list, space.toScreen, s ? s->texture.get() : nullptr, DrawColor()};
    Rect r = space.local;
    UvMap map{r};
    if (s) {
        map.uvMin = s->uvMin;
        map.uvMax = s->uvMax;
    }
    switch (type) {
    case ImageType::Simple:
        if (preserveAspect && s) {
            r = FitAspect(r, s->size);
            // The map has to follow the fitted rectangle, or the sprite would be cropped instead
            // of shrunk.
            map.rect = r;
        }
        e.Quad(r, map);
        break;
    case ImageType::Sliced:
        if (s && !s->border.IsZero()) {
            EmitSliced(e, r, *s, borderScale);
        } else {
            e.Quad(r, map);
        }
        break;
    case ImageType::Filled: {
        // The field can be set directly, past the clamp in SetFillAmount, so it is limited again
        // here; NaN and infinity draw nothing.
        float amount = std::isfinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 0.0f;
        if (amount > 0) {
            EmitFilled(e, map, r, fillMethod, fillOrigin, fillClockwise, amount);
        }
        break;
    }
    }
}

} // namespace platform
