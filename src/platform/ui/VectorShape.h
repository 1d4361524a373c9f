// One shape of a procedural sprite, in the sprite's pixels with the origin at the top left
// and y downwards (as in drawing programs). Angles are degrees clockwise from straight up.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"

#include <vector>

namespace platform {

enum class ShapeKind { Rect, Circle, Ring, Polygon, Star, Line, Polyline, Arc };

struct VectorShape {
    ShapeKind kind = ShapeKind::Rect;
    Color color = Color::White();
    bool erase = false; // cuts the shape out of what is below instead of painting
    float stroke = 0;   // rect, circle, polygon, star: outline width centred on the edge; 0 fills

    Vec2 position;            // rect: top-left corner; circle, ring, star, arc: centre; line: start
    Vec2 size;                // rect: width and height
    Vec2 end;                 // line: end
    float radius = 0;         // rect: corner radius; circle, ring, arc: radius; star: outer radius
    float innerRadius = 0;    // star
    float width = 0;          // ring, line, polyline, arc: stroke width
    float rotation = 0;       // star: direction of the first tip
    float from = 0, to = 360; // arc
    int count = 5;            // star tips
    bool roundCaps = true;    // line, arc
    bool closed = false;      // polyline
    std::vector<Vec2> points; // polygon, polyline
};

} // namespace platform
