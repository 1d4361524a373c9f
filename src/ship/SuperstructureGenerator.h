// The fittings every ship carries, built from a few numbers per ship in
// content/superstructures.json, so that nine ships get the same care without model files:
//   "Player1": {"hull": "HullTug",
//               "house": {"center": [0, 1.0, -1.2], "size": [2.6, 1.5, 3.4], "roof": 0.12},
//               "mast": {"z": -0.4, "height": 2.4},
//               "rail": {"height": 0.8, "from": 0.05, "to": 0.8},
//               "bulwark": 0.3, "fenders": 3, "lifebuoys": 2}
// The wheelhouse ("house", x/y/z of its floor centre and its breadth, height, length) has
// windows on all four sides, a door in each side and aft, a roof with an overhang, a mast
// with a white masthead light and red (port) and green (starboard) side lights. It goes into
// the mesh "<Ship>House", sub-meshes in the order of kHouseParts; the template puts it on the
// ship's "Cabin", so the cabin view hides all of it. The deck fittings (bulwarks along the
// deck edge, railings on them, fenders over the side, lifebuoys on the rails and a white
// stern light) go into "<Ship>Fittings", sub-meshes in the order of kFittingParts.
#pragma once

#include <array>
#include <string>

#include "platform/reflect/Json.h"
#include "platform/render/Mesh.h"
#include "ship/HullGenerator.h"

namespace platform {
class Content;
}

namespace game {

// Sub-meshes of the house mesh, each for its own material.
enum class HousePart { Walls, Glass, Frames, Roof, Mast, PortLight, StarboardLight, MastheadLight, Count };
// Sub-meshes of the fittings mesh.
enum class FittingPart { Bulwark, Rails, Lifebuoys, Fenders, SternLight, Count };

struct SuperstructureShape {
    std::string hull;
    platform::Vec3 houseCenter{0, 1, 0}; // floor centre of the wheelhouse
    platform::Vec3 houseSize{2.4f, 1.6f, 3};
    float roof = 0.12f;       // roof thickness; it overhangs the walls by twice that
    float mastZ = 0;          // along the roof
    float mastHeight = 2;     // above the roof
    float railHeight = 0.8f;  // above the bulwark's top
    float railFrom = 0.05f;   // along the hull, 0 stern … 1 bow
    float railTo = 0.8f;
    float bulwark = 0.3f;     // height above the deck edge
    int fenders = 3;          // per side
    int lifebuoys = 2;        // on the rails, shared between the sides
};

bool ReadSuperstructureShape(const platform::Json& j, SuperstructureShape& shape, std::string& error);

platform::Mesh MakeHouseMesh(const SuperstructureShape& shape, const std::string& name = "");
platform::Mesh MakeFittingsMesh(const SuperstructureShape& shape, const HullShape& hull, const std::string& name = "");

// Builds and registers "<Ship>House" and "<Ship>Fittings" for every ship in
// content/superstructures.json; needs the hulls registered first. False (logged, naming the
// file and the ship) when the data is bad.
bool RegisterSuperstructureMeshes(const platform::Content& content);

} // namespace game
