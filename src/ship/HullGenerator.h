// Ship hulls made from a handful of numbers, so that nine ships need no model files: a
// length, a beam and a depth, how full the bow and the stern are, how much the deck rises
// towards the bow and how sharp the bottom's V is. The mesh has three parts, for three
// materials: the hull's shell (sub-mesh 0), the deck (sub-mesh 1) and the boot-top, a band of
// paint around the waterline (sub-mesh 2). Texture coordinates are in metres, so tiling
// textures keep their scale from ship to ship.
#pragma once

#include <string>

#include "platform/reflect/Json.h"
#include "platform/render/Mesh.h"

namespace platform {
class Content;
}

namespace game {

struct HullShape {
    float length = 12;      // bow to stern, metres
    float beam = 4;         // widest breadth
    float depth = 1.8;      // keel to deck at the widest point
    float draftShare = 0.5; // share of the depth below the waterline (the mesh's y = 0)
    float bowFullness = 0.25;  // 0 a knife-edge stem … 1 a blunt, barge-like bow
    float sternWidth = 0.8;    // transom breadth as a share of the beam (0 a pointed stern)
    float sheer = 0.5;         // how far the deck rises towards the bow, metres
    float deadrise = 0.35;     // 0 a flat bottom … 1 a deep V
    float flare = 0.1;         // how far the sides lean out above the chine
    float waterline = 0;       // mesh height the ship floats at, for the boot-top
    float bootTop = 0.25f;     // breadth of the boot-top band, a third of it below the waterline
    int stations = 28;         // lengthwise resolution
};

// The hull centred on the origin: x to starboard, y up (0 at the waterline), z to the bow.
platform::Mesh MakeHullMesh(const HullShape& shape, const std::string& name = "");

// The starboard deck edge at s (0 stern … 1 bow): x its half breadth, y its height, z its
// place along the hull.
platform::Vec3 HullDeckEdge(const HullShape& shape, float s);

// Reads a shape from data; unknown keys and wrong types are reported in `error`.
bool ReadHullShape(const platform::Json& j, HullShape& shape, std::string& error);

// Builds and registers the hulls named in content/hulls.json ({"HullName": {shape}, …}), then
// the ships' superstructures (SuperstructureGenerator.h) and the ship materials' textures
// (ShipTextures.h); false (logged, naming the file and the entry) when a file is bad.
bool RegisterHullMeshes(const platform::Content& content);

// A hull shape read by the last RegisterHullMeshes; false when there is none of that name.
bool FindHullShape(const std::string& name, HullShape& shape);

} // namespace game
