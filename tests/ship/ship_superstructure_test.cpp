// The nine player ships as the generators build them from content/hulls.json and
// content/superstructures.json: each floats with a real freeboard on calm water, and each
// wheelhouse has glass on all four sides.
#include "app/App.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/water/Ocean.h"
#include "ship/HullGenerator.h"
#include "ship/SuperstructureGenerator.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// Examines the generated ships by floating them in a small engine scene and by reading their
// meshes one sub-mesh at a time. CalmWater loads one ship on a flat sea, advances it in steps of
// kStep and hands out its parts; the free helpers reduce a mesh to a height, a set of facings or a
// mean point. The ShipBuild tests make a new CalmWater for each ship and let it settle before
// measuring how it floats. The last tests feed bad JSON to the shape reader and examine the
// textures that loading gave the materials.
constexpr double kStep = 0.02;

// The lowest point of the deck's edge, in the hull mesh's own coordinates: where green water
// would come aboard first.
float LowestDeckEdge(const platform::Mesh& hull) {
    float lowest = 1e9f;
    // Sub-mesh 1 is the deck; at() throws if the hull has fewer parts. Its vertices are reached
    // through its index range, because the sub-meshes share one position array.
    const auto& deck = hull.submeshes.at(1);
    for (uint32_t i = deck.firstIndex; i < deck.firstIndex + deck.indexCount; ++i) {
        lowest = std::min(lowest, hull.positions[hull.indices[i]].y);
    }
    return lowest;
}

// Which way the faces of one sub-mesh look: +x, -x, +z, -z seen among its normals.
struct Sides {
    bool starboard = false, port = false, ahead = false, astern = false;
};

// For a unit normal, 0.9 allows about 26 degrees off the axis: a raked window still counts as
// looking ahead, while a face at 45 degrees (0.71) counts for no side. The flags gather over the
// whole sub-mesh, so one matching normal is enough.
Sides FacingSides(const platform::Mesh& mesh, int submesh) {
    Sides s;
    const auto& part = mesh.submeshes.at(submesh);
    for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
        const platform::Vec3 n = mesh.normals[mesh.indices[i]];
        s.starboard |= n.x > 0.9f;
        s.port |= n.x < -0.9f;
        s.ahead |= n.z > 0.9f;
        s.astern |= n.z < -0.9f;
    }
    return s;
}

// Mean position of one sub-mesh's vertices.
platform::Vec3 Centre(const platform::Mesh& mesh, int submesh) {
    const auto& part = mesh.submeshes.at(submesh);
    platform::Vec3 sum;
    for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
        sum = sum + mesh.positions[mesh.indices[i]];
    }
    // The mean runs over indices, so a vertex used by several triangles weighs once for each use.
    // An empty sub-mesh skips the division by zero.
    return part.indexCount ? sum * (1.0f / part.indexCount) : sum;
}

// A missing object, renderer or mesh all end as null, so a caller has one pointer to check.
const platform::Mesh* RenderedMesh(platform::GameObject* o) {
    auto* renderer = o ? o->GetComponent<platform::MeshRenderer>() : nullptr;
    return renderer ? renderer->mesh.get() : nullptr;
}

// Owns the engine, and with it the ship and the parts it hands out, so a test must keep this
// object alive while it uses those pointers.
class CalmWater {
public:
    // A fatal gtest assertion cannot be used in a constructor, so failures collect in ok_. After
    // the first one the && chains skip the later loading steps and ship_ stays null, which ready()
    // reports.
    explicit CalmWater(const std::string& ship) {
        app::RegisterGameBehaviours();
        ok_ = engine_.OpenContent(TIDEWAY_SOURCE_CONTENT);
        platform::RegisterPrimitiveMeshes();
        ok_ = ok_ && platform::LoadMaterials(engine_.content()) && game::RegisterHullMeshes(engine_.content());
        auto& clips = platform::AssetRegistry<platform::AudioClip>::Global();
        if (!clips.Has("Engine")) {
            clips.Add("Engine", platform::AudioClip::FromSamples("Engine", 8000, 1, std::vector<int16_t>(800)));
        }
        engine_.AddService(&physics_);
        nlohmann::json scene = {
            {"objects",
             {{{"name", "Sea"}, {"components", {{{"type", "Ocean"}, {"waveScale", 0}}}}},
              {{"template", ship}, {"name", "Ship"}}}}};
        ok_ = ok_ && engine_.LoadSceneJson(scene, "CalmWater");
        ship_ = ok_ ? engine_.world().FindPath("Ship") : nullptr;
    }
    // physics_ is destroyed before engine_, so the engine must let go of it first.
    ~CalmWater() { engine_.RemoveService(&physics_); }

    bool ready() const { return ship_ != nullptr; }
    std::string error() const { return engine_.LastLoadError(); }
    platform::GameObject* ship() const { return ship_; }
    // The path is relative to the ship: "CabinCam/RainView" looks up "Ship/CabinCam/RainView".
    platform::GameObject* part(const std::string& path) { return engine_.world().FindPath("Ship/" + path); }

    void Run(double seconds) {
        // Rounding keeps a quotient just below a whole number from losing a step: 6 s at 0.02 s is
        // 300 frames.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
            engine_.Frame(kStep);
        }
    }

    // Metres from the sea up to the lowest point of the deck edge, and the pitch (degrees,
    // bow up positive) the ship settles at.
    void Trim(float& freeboard, float& pitch) {
        platform::GameObject* hull = engine_.world().FindPath("Ship/Hull");
        auto* renderer = hull ? hull->GetComponent<platform::MeshRenderer>() : nullptr;
        const platform::Mesh* mesh = renderer ? renderer->mesh.get() : nullptr;
        // Without a mesh the caller gets this value, which fails its lower limit and cannot pass
        // for a real freeboard.
        freeboard = -1e9f;
        pitch = 0;
        if (!mesh) {
            return;
        }
        const float edge = LowestDeckEdge(*mesh);
        const auto& t = hull->transform();
        float worst = 1e9f;
        // Sample the deck edge along both sides so a trim by the bow or stern shows.
        for (uint32_t i = 0; i < mesh->positions.size(); ++i) {
            const platform::Vec3 p = mesh->positions[i];
            // Takes hull vertices within 2 cm of the lowest deck height, whichever sub-mesh uses
            // them: with the edge at 1.00, a vertex at 0.99 counts and one at 1.05 does not.
            if (std::fabs(p.y - edge) < 0.02f) {
                platform::Vec3 w = t.TransformPoint(p);
                // Each point is compared with the sea at its own x and z, and the smallest gap
                // wins. It is negative where the edge lies under water.
                worst = std::min(worst, w.y - platform::Ocean::Active()->HeightAt(w.x, w.z));
            }
        }
        freeboard = worst;
        platform::Vec3 fwd = ship_->transform().forward();
        // The y of a unit forward vector is the sine of the pitch: 0.05 gives about 2.9 degrees.
        // The clamp keeps a rounding error beyond 1 from turning asin into NaN.
        pitch = std::asin(std::clamp(fwd.y, -1.0f, 1.0f)) * 57.29578f;
    }

private:
    bool ok_ = false;
    platform::Engine engine_;
    // Takes the address of engine_, and so is declared after it.
    platform::PhysicsService physics_{&engine_};
    platform::GameObject* ship_ = nullptr;
};

class ShipBuild : public ::testing::TestWithParam<int> {};

TEST_P(ShipBuild, FloatsWithFreeboardAtRest) {
    const std::string name = "Player" + std::to_string(GetParam());
    CalmWater water(name);
    ASSERT_TRUE(water.ready()) << water.error();
    water.Run(6);
    float freeboard = 0, pitch = 0;
    water.Trim(freeboard, pitch);
    EXPECT_GE(freeboard, 0.8f) << name << ": expected at least 0.8 m from the sea to the deck edge, got " << freeboard;
    // The upper limit catches a ship that rides too high, which the lower one would let through.
    EXPECT_LE(freeboard, 1.6f) << name << ": expected at most 1.6 m from the sea to the deck edge, got " << freeboard;
    EXPECT_LT(std::fabs(pitch), 3.0f) << name << ": expected the ship to sit level, got a pitch of " << pitch << "°";
}

// The boot-top must straddle the sea where the ship really floats, or the stripe shows as a
// band in the air or under water.
TEST_P(ShipBuild, BootTopStraddlesTheWaterlineAtRest) {
    const std::string name = "Player" + std::to_string(GetParam());
    CalmWater water(name);
    ASSERT_TRUE(water.ready()) << water.error();
    water.Run(6);
    platform::GameObject* hull = water.part("Hull");
    const platform::Mesh* mesh = RenderedMesh(hull);
    // The null check comes first in the condition, and the count must hold before sub-mesh 2 is
    // indexed below.
    ASSERT_TRUE(mesh && mesh->submeshes.size() == 3) << name << ": expected a hull of shell, deck and boot-top";
    const auto& band = mesh->submeshes[2];
    ASSERT_GT(band.indexCount, 0u) << name;
    float low = 1e9f, high = -1e9f;
    for (uint32_t i = band.firstIndex; i < band.firstIndex + band.indexCount; ++i) {
        low = std::min(low, mesh->positions[mesh->indices[i]].y);
        high = std::max(high, mesh->positions[mesh->indices[i]].y);
    }
    // The band's heights are in the hull's coordinates, so the sea level, world y 0, is brought
    // there too. A hull origin floating 0.4 m above the sea, level and unscaled, gives -0.4.
    const float sea = hull->transform().InverseTransformPoint({0, 0, 0}).y;
    // The margins keep the sea clearly inside the band: one from -0.30 to 0.10 accepts a sea
    // between -0.27 and 0.05.
    EXPECT_GT(sea, low + 0.03f) << name << ": expected the sea (hull y " << sea << ") above the boot-top's lower edge " << low;
    EXPECT_LT(sea, high - 0.05f) << name << ": expected the sea (hull y " << sea << ") below the boot-top's upper edge " << high;
}

TEST_P(ShipBuild, WheelhouseHasGlassAllRoundAndLightsOnTheirSides) {
    const std::string name = "Player" + std::to_string(GetParam());
    CalmWater water(name);
    ASSERT_TRUE(water.ready()) << water.error();
    // No time is run before this, as the mesh is read in its own coordinates and how the ship
    // floats does not matter.
    const platform::Mesh* house = RenderedMesh(water.part("Cabin"));
    ASSERT_TRUE(house) << name << ": expected the Cabin to draw the generated wheelhouse";
    // The name ties the mesh to this very ship: Player3 must draw "Player3House", not another
    // ship's house.
    ASSERT_EQ(house->name, name + "House");
    // The sub-meshes follow the order of the enum, so a part cast to int is its index. A different
    // count would make the lookups below read the wrong part.
    ASSERT_EQ(house->submeshes.size(), static_cast<size_t>(game::HousePart::Count));
    const Sides glass = FacingSides(*house, static_cast<int>(game::HousePart::Glass));
    EXPECT_TRUE(glass.ahead && glass.astern && glass.port && glass.starboard)
        << name << ": expected windows ahead, astern, to port and to starboard, got " << glass.ahead << glass.astern
        << glass.port << glass.starboard;
    // Red to port (x < 0), green to starboard, white at the masthead above everything else.
    EXPECT_LT(Centre(*house, static_cast<int>(game::HousePart::PortLight)).x, -0.3f) << name;
    EXPECT_GT(Centre(*house, static_cast<int>(game::HousePart::StarboardLight)).x, 0.3f) << name;
    // The light's centre lies a little below its own top, so it may be up to 0.3 under the highest
    // point of the house.
    EXPECT_GE(Centre(*house, static_cast<int>(game::HousePart::MastheadLight)).y, house->bounds.max().y - 0.3f) << name;

    const platform::Mesh* fittings = RenderedMesh(water.part("Fittings"));
    ASSERT_TRUE(fittings) << name << ": expected a Fittings object drawing the deck fittings";
    ASSERT_EQ(fittings->submeshes.size(), static_cast<size_t>(game::FittingPart::Count));
    for (auto part : {game::FittingPart::Bulwark, game::FittingPart::Lifebuoys, game::FittingPart::SternLight}) {
        // A sub-mesh can be present and still be empty, so the count above does not prove that
        // these parts were built.
        EXPECT_GT(fittings->submeshes[static_cast<int>(part)].indexCount, 0u)
            << name << ": expected sub-mesh " << static_cast<int>(part) << " of the fittings to have faces";
    }
    // The cabin view hides the Cabin: the wheelhouse goes with it, the deck stays.
    for (const char* kept : {"CamPos", "SidePos", "TopPos", "RadarPos", "ChasePos", "CabinCam/RainView", "Blast",
                             "front wheel", "rear wheel", "Motor", "Engine"}) {
        EXPECT_NE(water.part(kept), nullptr) << name << ": expected the child \"" << kept << "\"";
    }
}

// Range leaves out its end, so this gives 1 to 9, the numbers in the template names.
INSTANTIATE_TEST_SUITE_P(NineShips, ShipBuild, ::testing::Range(1, 10));

} // namespace

namespace {

TEST(SuperstructureData, BadEntriesAreReportedByKey) {
    struct Case {
        const char* json;
        const char* expected; // part of the error
    } cases[] = {
        {R"({"house": {"size": [2, 2, 2]}})", "hull"},
        {R"({"hull": "HullTug", "mast": {"heigth": 2}})", "heigth"},
        {R"({"hull": "HullTug", "house": {"size": [2, -1, 2]}})", "house.size"},
        {R"({"hull": "HullTug", "fenders": "three"})", "fenders"},
        {R"({"hull": "HullTug", "paint": 1})", "paint"},
        {R"({"hull": 3})", "hull"},
    };
    // Shape and error are new for each case, so an earlier message cannot satisfy a later check.
    for (const Case& c : cases) {
        game::SuperstructureShape shape;
        std::string error;
        // Each string is valid JSON, so parsing succeeds and the refusal has to come from the
        // shape reader.
        EXPECT_FALSE(game::ReadSuperstructureShape(nlohmann::json::parse(c.json), shape, error)) << c.json;
        // Only the key has to appear in the message; the rest of its wording is free to change.
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << c.json << ": expected an error naming " << c.expected << ", got \"" << error << "\"";
    }
}

} // namespace

namespace {

// Paint and decks carry the generated textures: light enough that the material's colour
// survives, with visible seams and grain, and set to tile.
TEST(ShipTextures, PaintAndDecksGetTilingTexturesNearWhite) {
    // The ship itself is not examined: building CalmWater loads the materials into the global
    // registry that the loop reads.
    CalmWater water("Player1");
    ASSERT_TRUE(water.ready()) << water.error();
    struct Case {
        const char* material;
        const char* texture;
    } cases[] = {{"Deck", "ShipPlanks"}, {"DeckRed", "ShipPlates"}, {"Hull", "ShipWear"}};
    for (const Case& c : cases) {
        auto material = platform::AssetRegistry<platform::Material>::Global().Find(c.material);
        ASSERT_TRUE(material) << c.material;
        ASSERT_TRUE(material->mainTexture) << c.material << ": expected a texture, got none";
        EXPECT_EQ(material->mainTexture.name, c.texture) << c.material;
        const platform::Texture2D& t = *material->mainTexture.get();
        EXPECT_TRUE(t.wrapRepeat && t.mipmaps) << c.texture;
        // Four bytes a pixel. The loop below reads the second byte of each group of four, which
        // stays inside the array only when the size is a whole number of pixels.
        ASSERT_EQ(t.rgba.size(), static_cast<size_t>(t.width) * t.height * 4) << c.texture;
        double sum = 0;
        int darkest = 255, lightest = 0;
        for (size_t i = 0; i < t.rgba.size(); i += 4) {
            // Green alone serves as the measure of brightness.
            sum += t.rgba[i + 1];
            darkest = std::min<int>(darkest, t.rgba[i + 1]);
            lightest = std::max<int>(lightest, t.rgba[i + 1]);
        }
        const double mean = sum / (t.rgba.size() / 4);
        EXPECT_GT(mean, 190) << c.texture << ": expected a light texture that keeps the colour, got a mean of " << mean;
        // A texture of one even shade fails here: with the lightest pixel at 240, the darkest must
        // be below 204.
        EXPECT_LT(darkest, lightest * 0.85) << c.texture << ": expected seams or grain, got " << darkest << " … " << lightest;
    }
}

} // namespace
