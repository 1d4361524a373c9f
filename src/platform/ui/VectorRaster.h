// Paints vector shapes into an RGBA image with anti-aliased edges: each pixel is covered in
// proportion to its distance from the shape's edge, so outlines stay smooth at any size.
// Shapes are painted in order, each over the ones before (or cutting them out).
#pragma once

#include "platform/ui/VectorShape.h"

#include <cstdint>
#include <vector>

namespace platform {

class VectorRaster {
public:
    VectorRaster(int width, int height);

    void Draw(const VectorShape& shape);

    int width() const { return width_; }
    int height() const { return height_; }
    // Straight-alpha RGBA8, top row first. Fully transparent pixels take the colour of their
    // painted neighbours, so filtering at an edge does not darken it.
    std::vector<uint8_t> ToRgba() const;
    // Coverage 0 … 1 of a pixel (for tests).
    float AlphaAt(int x, int y) const;

private:
    template <class Distance>
    void Fill(const VectorShape& shape, const std::vector<Vec2>& polygon, Distance distance);

    int width_, height_;
    std::vector<float> premultiplied_; // rgba per pixel
};

} // namespace platform
