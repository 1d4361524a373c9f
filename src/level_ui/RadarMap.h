// The chart under the radar's icons: on its first frame it draws, as one flat mesh on the
// "Radar" layer a little below the icon plane, the sea, the footprint of every solid piece of
// static scenery seen from above (land, quays, rocks, islands; coloured like the object), small
// obstacles such as buoys as dots, and the route ("Route/R1" … "Route/Rn" from "PlayerPos") as a
// dashed line. Triggers and anything carried by a rigid body (the ships) are left out, and so is
// a shape that lies wholly deeper than `deepestTop` under the sea. The mesh goes on this
// object's own renderer (added if missing), so the object should sit at the origin.
#pragma once

#include "platform/Behaviours.h"
#include "platform/render/Material.h"

#include <string>

namespace game {

class RadarMap : public platform::Behaviour {
public:
    platform::AssetRef<platform::Material> material; // drawn in vertex colours: white, unlit, two-sided
    float mapHeight = 305;                           // the land; the sea lies 5 below, the route 5 above
    // Sea beyond the outermost footprint: the cabin view's wide radar strip shows 3 km aside.
    float margin = 5000;
    platform::Color seaColor{0.07f, 0.23f, 0.34f, 1};
    platform::Color landColor{0.55f, 0.6f, 0.45f, 1}; // footprints without a renderer to take a colour from
    platform::Color routeColor{0.72f, 0.88f, 1, 1};
    float lighten = 0.3f; // footprints are mixed this much towards white, to stand out on the dark sea
    float routeWidth = 18;
    float dashLength = 45;
    float gapLength = 30;
    float dotRadius = 16;  // footprints smaller than twice this across are drawn as dots this big
    float deepestTop = -3; // shapes whose top is deeper than this are seabed
    std::string routeName = "Route";

    static void Reflect(platform::Registrar<RadarMap>& r);

    void Start() override;
    // Rebuilds the chart from the scene as it stands (the first frame does it).
    void BuildMap();
};

} // namespace game
