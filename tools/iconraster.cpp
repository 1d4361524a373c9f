// Paints the game's SVG icon into a PNG of a given size with the engine's own vector painter,
// so that the one hand-written icon is the only source of every icon size we install.
// Reads the small part of SVG the icon is written in: <rect> (with rx), <circle>, <polygon>,
// and <polyline> as a stroke, in flat #rrggbb colours with an optional opacity. Anything else
// fails the build rather than being left out of the picture.
#include "platform/ui/VectorRaster.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using platform::ShapeKind;
using platform::Vec2;
using platform::VectorShape;
using Attributes = std::map<std::string, std::string>;

// Collects the name="value" pairs of one tag. Only double quotes are understood, names may contain
// '-' and ':' as in stroke-width, and of a repeated name the last value stays.
Attributes ParseAttributes(const std::string& text) {
    static const std::regex attribute(R"re(([a-zA-Z][\w:-]*)\s*=\s*"([^"]*)")re");
    Attributes out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator();
         ++it) {
        out[(*it)[1]] = (*it)[2];
    }
    return out;
}

// A missing attribute gives the fallback. Text that does not start with a number makes std::stof
// throw, which Paint turns into an error naming the element.
float Number(const Attributes& a, const std::string& key, float fallback = 0) {
    auto it = a.find(key);
    return it == a.end() ? fallback : std::stof(it->second);
}

// Empty means that nothing is painted: the attribute is absent or says "none". Any other form than
// '#' and six digits throws, so a named colour such as "red" stops the build.
std::optional<platform::Color> ParseColor(const Attributes& a, const std::string& key) {
    auto it = a.find(key);
    if (it == a.end() || it->second == "none") {
        return std::nullopt;
    }
    const std::string& v = it->second;
    if (v.size() != 7 || v[0] != '#') {
        throw std::runtime_error(key + "=\"" + v + "\": expected #rrggbb or none");
    }
    // Channel i is the pair of hex digits at 1 + 2 * i: in "#ff8000" channel 1 is "80", so 128 /
    // 255, about 0.5.
    auto channel = [&](int i) { return std::stoi(v.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
    return platform::Color(channel(0), channel(1), channel(2), Number(a, "opacity", 1));
}

// Commas count as spaces, so "0,0 10,5" and "0 0 10 5" give the same two points. Each point is
// scaled to output pixels as it is read.
std::vector<Vec2> ParsePoints(const std::string& text, float scale) {
    std::vector<Vec2> points;
    std::istringstream in(std::regex_replace(text, std::regex(","), " "));
    float x = 0, y = 0;
    while (in >> x >> y) {
        points.push_back({x * scale, y * scale});
    }
    return points;
}

// The shape an element paints, in output pixels.
VectorShape ToShape(const std::string& element, const Attributes& a, float scale) {
    VectorShape s;
    auto fill = ParseColor(a, "fill");
    auto stroke = ParseColor(a, "stroke");
    // A polyline takes its colour from the stroke, the other shapes take theirs from the fill, and
    // an element without the colour it needs is an error.
    if (element == "polyline") {
        if (!stroke) {
            throw std::runtime_error("polyline: needs a stroke colour");
        }
        s.kind = ShapeKind::Polyline;
        s.color = *stroke;
        s.width = Number(a, "stroke-width", 1) * scale;
        // at() throws when the attribute is missing, so a line without points is reported instead
        // of painting nothing.
        s.points = ParsePoints(a.at("points"), scale);
        return s;
    }
    if (!fill) {
        throw std::runtime_error(element + ": needs a fill colour");
    }
    s.color = *fill;
    if (element == "rect") {
        s.kind = ShapeKind::Rect;
        s.position = {Number(a, "x") * scale, Number(a, "y") * scale};
        s.size = {Number(a, "width") * scale, Number(a, "height") * scale};
        // Without rx the radius is 0 and the corners stay square.
        s.radius = Number(a, "rx") * scale;
    } else if (element == "circle") {
        s.kind = ShapeKind::Circle;
        s.position = {Number(a, "cx") * scale, Number(a, "cy") * scale};
        s.radius = Number(a, "r") * scale;
    } else {
        // Only a polygon gets here, because Paint passes on no other element names. A new shape
        // needs a branch here as well as its name in Paint.
        s.kind = ShapeKind::Polygon;
        s.points = ParsePoints(a.at("points"), scale);
    }
    return s;
}

// Draws the elements in document order, so later ones lie over earlier ones. On false, `error`
// says why and the raster may be half painted; main writes the PNG only after true.
bool Paint(const std::string& svg, int size, platform::VectorRaster& raster, std::string& error) {
    // A letter must follow the '<', so closing tags and the <?xml ...?> line do not match. The
    // slash of a self-closing tag lands in the attribute text, where it matches nothing.
    static const std::regex tag(R"re(<([a-zA-Z]+)([^>]*)>)re");
    float scale = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::string element = (*it)[1];
        const Attributes a = ParseAttributes((*it)[2]);
        try {
            if (element == "svg") {
                std::istringstream box(a.at("viewBox"));
                float x = 0, y = 0, w = 0, h = 0;
                box >> x >> y >> w >> h;
                // The numbers start at 0, so a viewBox that is cut short, such as "0 0 64", leaves
                // h at 0 and is refused too.
                if (x != 0 || y != 0 || w <= 0 || w != h) {
                    error = "viewBox: expected a square starting at 0 0";
                    return false;
                }
                // Output pixels per SVG unit: a viewBox of "0 0 64 64" painted at size 512 gives
                // 8, so a circle with r 10 gets a radius of 80 pixels.
                scale = size / w;
            } else if (element == "title" || element == "desc") {
                continue;
            } else if (element == "rect" || element == "circle" || element == "polygon" ||
                       element == "polyline") {
                // A scale of 0 means that no <svg> has been met yet; a shape drawn with it would
                // shrink to nothing.
                if (scale == 0) {
                    error = element + " before the <svg> element";
                    return false;
                }
                raster.Draw(ToShape(element, a, scale));
            } else {
                error = "<" + element + ">: not drawn by this tool; use rect, circle, polygon or polyline";
                return false;
            }
        } catch (const std::exception& e) {
            // Collects what the parsing helpers throw and puts the element's name in front, so
            // that the faulty tag can be found in the icon.
            error = "<" + element + ">: " + e.what();
            return false;
        }
    }
    if (scale == 0) {
        error = "no <svg> element";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON.svg SIZE OUT.png\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const int size = std::atoi(argv[2]);
    // atoi gives 0 for text that is no number, so this one test refuses words as well as zero and
    // negative sizes.
    if (size <= 0) {
        std::fprintf(stderr, "size %s: expected a number of pixels\n", argv[2]);
        return 2;
    }
    platform::VectorRaster raster(size, size);
    std::string error;
    if (!Paint(text.str(), size, raster, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<uint8_t> rgba = raster.ToRgba();
    // Four bytes a pixel with no padding, so a row is size * 4 bytes long. The writer returns 0 on
    // failure.
    if (stbi_write_png(argv[3], size, size, 4, rgba.data(), size * 4) == 0) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
