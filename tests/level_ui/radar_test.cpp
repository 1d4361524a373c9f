// The radar's icons on small scenes: which icon shows at which distance and where a border icon
// goes, the lists kept in step as stars are collected, bad data; then Level1 as the game runs it,
// seen through the radar camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "level_ui/Radar.h"
#include "level_ui/RadarMap.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/FramePlan.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Objects.h"
#include "scenario/LevelRun.h"

namespace {

using nlohmann::json;
using platform::GameObject;
using platform::Vec3;

// Checks which of a tracked object's two icons is drawn, and where, by loading small JSON scenes
// and stepping single frames. Entry i of radarObjects and of borderObjects belongs to the same
// object, medals first and berths after, and the layer tells which of the two is drawn: Radar or
// Invisible. Reading the problems takes them off the log, so each check covers only what was
// logged since the one before. The last test runs Level1 instead and asks the radar camera's draw
// test about the icons.
std::string ProblemsText() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

std::string Str(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// A bare object without components: the tag alone makes the radar track it, "Medal" for a star and
// "Parking" for a berth.
json Tagged(const std::string& name, const std::string& tag, Vec3 at) {
    return {{"name", name}, {"tag", tag}, {"position", {at.x, at.y, at.z}}};
}

// A radar at `centre` with a helper child, the real icon templates and a border distance of 500
// (not 670, so that a border icon's place tells the two apart).
json RadarJson(Vec3 centre, bool withPrefabs = true) {
    // The helper is named by its path from the scene root, so the text must match the names of the
    // radar and its child built below.
    json radar = {{"type", "Radar"}, {"switchDistance", 500}, {"helpTransform", "Radar/Help"}};
    if (withPrefabs) {
        radar["starPrefab"] = {{"template", "RadarStarIcon"}};
        radar["radarPrefab"] = {{"template", "RadarParkingIcon"}};
    }
    // The braces around the child make a list holding one object. With one pair fewer, json would
    // build a plain object there instead of a list.
    return {{"name", "Radar"},
            {"position", {centre.x, centre.y, centre.z}},
            {"components", {radar}},
            {"children", {{{"name", "Help"}}}}};
}

// One engine serves a whole test, and the tests with rows call Load on it again and again. Each
// Load sets `radar` afresh, so icon pointers from an earlier row must not be kept.
class RadarScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the scenes are loaded, because their JSON names the behaviour by its type,
        // "Radar".
        app::RegisterGameBehaviours();
        ASSERT_TRUE(engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
        platform::RegisterPrimitiveMeshes();
        ASSERT_TRUE(platform::LoadMaterials(engine.content()));
        radarLayer = engine.content().LayerIndex("Radar");
        invisibleLayer = engine.content().LayerIndex("Invisible");
        // LayerOf answers -1 for an icon whose pieces disagree. A layer index of -1 would match
        // such an icon, so the tests only go on with real indices.
        ASSERT_GE(radarLayer, 0);
        ASSERT_GE(invisibleLayer, 0);
        // Drops what the set-up itself logged, so that a test sees only the problems of its own
        // scene.
        platform::TakeLoggedProblems();
    }

    // Loads the objects and runs the first frame: the icons are made and placed.
    void Load(json objects) {
        ASSERT_TRUE(engine.LoadSceneJson({{"objects", std::move(objects)}}, "RadarTest")) << engine.LastLoadError();
        engine.Frame(1.0 / 60);
        radar = engine.world().FindPath("Radar")->GetComponent<game::Radar>();
        ASSERT_NE(radar, nullptr);
    }
    GameObject* Object(const std::string& path) { return engine.world().FindPath(path); }
    // at() throws on an index past the end, which fails the test instead of reading outside the
    // list.
    GameObject* Icon(size_t i) { return radar->radarObjects.at(i).get(); }
    GameObject* Border(size_t i) { return radar->borderObjects.at(i).get(); }
    // Every piece of an icon is on one layer; -1 when they differ.
    static int LayerOf(GameObject& icon) {
        // The icon's own layer is the reference, so an icon without renderers simply reports that.
        int layer = icon.layer();
        for (auto* r : icon.GetComponentsInChildren<platform::MeshRenderer>(true)) {
            if (r->gameObject().layer() != layer) {
                return -1;
            }
        }
        return layer;
    }

    platform::Engine engine;
    game::Radar* radar = nullptr;
    int radarLayer = -1;
    int invisibleLayer = -1;
};

// The berth comes first in the scene but its icons come last in the lists, so the order follows
// the tag and not the scene.
TEST_F(RadarScene, FirstFrameMakesTwoIconsPerMedalThenPerBerthFlatAtTheIconHeight) {
    Load({RadarJson({0, 320, 0}), Tagged("Berth", "Parking", {40, 0, 80}), Tagged("StarA", "Medal", {10, 2, 20}),
          Tagged("StarB", "Medal", {-30, 1, 50})});
    ASSERT_EQ(radar->radarObjects.size(), 3u);
    ASSERT_EQ(radar->borderObjects.size(), 3u);
    const std::vector<std::string> owners = {"StarA", "StarB", ""};
    for (size_t i = 0; i < owners.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        for (GameObject* icon : {Icon(i), Border(i)}) {
            ASSERT_NE(icon, nullptr);
            GameObject* parent = icon->transform().parent() ? &icon->transform().parent()->gameObject() : nullptr;
            EXPECT_EQ(parent ? parent->name() : "", owners[i]) << "medal icons ride with their medal; berth icons are loose";
            const Vec3 flat = icon->transform().rotation() * Vec3::Forward();
            EXPECT_NEAR(flat.y, -1, 1e-4) << "turned 90 degrees about x, got forward " << Str(flat);
            // The medals lie at heights 2 and 1, yet their icons are at exactly 320: the height is
            // set in the world and not added to that of the parent.
            EXPECT_FLOAT_EQ(icon->transform().position().y, 320);
        }
    }
    EXPECT_NEAR(Icon(0)->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(Icon(0)->transform().position().z, 20, 1e-4);
    EXPECT_NEAR(Icon(2)->transform().position().x, 40, 1e-4);
    EXPECT_NEAR(Icon(2)->transform().position().z, 80, 1e-4);
    // With the icon at the centre's height, the berth at (40, 80) is about 89 away, far below 670.
    EXPECT_EQ(LayerOf(*Icon(2)), radarLayer) << "the berth is near";
    EXPECT_EQ(LayerOf(*Border(2)), invisibleLayer);

    // The berth's icons stay for the whole level, whatever else happens.
    for (int i = 0; i < 120; ++i) {
        engine.Frame(1.0 / 60);
    }
    ASSERT_EQ(radar->radarObjects.size(), 3u);
    EXPECT_NE(Icon(2), nullptr);
    EXPECT_EQ(ProblemsText(), "");
}

struct DistanceRow {
    const char* what;
    Vec3 centre;
    float distance; // from the centre over the water, along (0.6, 0, 0.8)
    // True only beyond 670. The distance itself still counts as near.
    bool far;
};

TEST_F(RadarScene, NearObjectsShowTheirIconFarOnesABorderIconAtSwitchDistanceInTheirDirection) {
    const DistanceRow rows[] = {
        {"600 away", {100, 320, -50}, 600, false},
        {"exactly 670 away counts as near", {100, 320, -50}, 670, false},
        {"700 away", {100, 320, -50}, 700, true},
        // 669.8 over the water but 20 below the icons: 670.1 in a straight line.
        {"the distance is three-dimensional", {100, 300, -50}, 669.8f, true},
    };
    for (const DistanceRow& row : rows) {
        SCOPED_TRACE(row.what);
        // This direction has length 1, so multiplying by the row's distance gives exactly that
        // distance: 700 becomes 420 along x and 560 along z.
        const Vec3 dir{0.6f, 0, 0.8f};
        const Vec3 at = row.centre + dir * row.distance;
        // The star lies on the water, at height 0, while the radar measures to its icon at 320.
        // That is why the last row lowers the centre to 300 to get a difference in height.
        Load({RadarJson(row.centre), Tagged("Star", "Medal", {at.x, 0, at.z})});
        ASSERT_EQ(radar->radarObjects.size(), 1u);
        EXPECT_EQ(LayerOf(*Icon(0)), row.far ? invisibleLayer : radarLayer);
        EXPECT_EQ(LayerOf(*Border(0)), row.far ? radarLayer : invisibleLayer);
        if (row.far) {
            const Vec3 icon{at.x, 320, at.z};
            const Vec3 f = (icon - row.centre).Normalized();
            // The border icon is 500 from the centre along the line to the real icon. For the 700
            // row that is (100 + 300, 320, -50 + 400) = (400, 320, 350). Heights start from 320
            // and not from the centre's own: in the last row the direction rises by 20 / 670.1,
            // which puts the icon about 14.9 above 320.
            const Vec3 expected{row.centre.x + 500 * f.x, 320 + 500 * f.y, row.centre.z + 500 * f.z};
            const Vec3 got = Border(0)->transform().position();
            EXPECT_LT(Vec3::Distance(got, expected), 0.01f) << "expected " << Str(expected) << " got " << Str(got);
        }
        EXPECT_EQ(ProblemsText(), "");
    }
}

// The star stays put and only the centre moves, so the choice between the icons has to be made
// again in later frames and not just when they are created.
TEST_F(RadarScene, TheCentreMovingAwayHandsAnIconToItsBorderIconAndBack) {
    Load({RadarJson({0, 320, 0}), Tagged("Star", "Medal", {0, 0, 650})});
    EXPECT_EQ(LayerOf(*Icon(0)), radarLayer);
    // The distance grows from 650 to 750, past 670. The border icon belongs 500 ahead of the new
    // centre, at z = -100 + 500 = 400.
    Object("Radar")->transform().SetPosition({0, 320, -100});
    engine.Frame(1.0 / 60);
    EXPECT_EQ(LayerOf(*Icon(0)), invisibleLayer);
    EXPECT_EQ(LayerOf(*Border(0)), radarLayer);
    EXPECT_LT(Vec3::Distance(Border(0)->transform().position(), {0, 320, 400}), 0.01f)
        << "got " << Str(Border(0)->transform().position());
    Object("Radar")->transform().SetPosition({0, 320, 0});
    engine.Frame(1.0 / 60);
    EXPECT_EQ(LayerOf(*Icon(0)), radarLayer);
    EXPECT_EQ(LayerOf(*Border(0)), invisibleLayer);
}

// `left` names the stars only. The berth is never collected, so the lists are expected to hold one
// entry more than it does.
struct CollectRow {
    const char* what;
    std::vector<std::string> collected; // in the same frame
    std::vector<std::string> left;      // the stars still tracked, in order
};

// Removing an entry moves the later ones down. Neighbours such as A and B are the hard case, since
// a loop that steps on after a removal would pass over the second of them, and removing from one
// list only would pair C with another star's border icon.
TEST_F(RadarScene, CollectedStarsLeaveBothListsInTheirFrameAndTheRestStayPaired) {
    const CollectRow rows[] = {
        {"one in the middle", {"B"}, {"A", "C", "D"}},
        {"two side by side in one frame", {"A", "B"}, {"C", "D"}},
        {"two apart in one frame", {"B", "D"}, {"A", "C"}},
        {"all of them", {"A", "B", "C", "D"}, {}},
    };
    for (const CollectRow& row : rows) {
        SCOPED_TRACE(row.what);
        // C is far, so its pairing shows in which of its two icons is drawn.
        Load({RadarJson({0, 320, 0}), Tagged("A", "Medal", {0, 0, 100}), Tagged("B", "Medal", {0, 0, 200}),
              Tagged("C", "Medal", {0, 0, 900}), Tagged("D", "Medal", {100, 0, 0}), Tagged("Berth", "Parking", {0, 0, 1000})});
        ASSERT_EQ(radar->radarObjects.size(), 5u);
        for (const std::string& name : row.collected) {
            // All of the row's stars go before the next frame, so a single update of the radar
            // meets every gap at once.
            platform::DestroyImmediate(Object(name));
        }
        engine.Frame(1.0 / 60);
        ASSERT_EQ(radar->radarObjects.size(), row.left.size() + 1);
        ASSERT_EQ(radar->borderObjects.size(), row.left.size() + 1);
        for (size_t i = 0; i < row.left.size(); ++i) {
            SCOPED_TRACE("entry " + std::to_string(i));
            ASSERT_NE(Icon(i), nullptr);
            ASSERT_NE(Border(i), nullptr);
            // The parent's name tells whose icon this is. Asking it of both lists at the same
            // index proves that the pair still belongs together.
            EXPECT_EQ(Icon(i)->transform().parent()->gameObject().name(), row.left[i]);
            EXPECT_EQ(Border(i)->transform().parent()->gameObject().name(), row.left[i]);
            // C is 900 away and the other stars are within 200, so a mixed-up pair would also show
            // in the layers.
            const bool far = row.left[i] == "C";
            EXPECT_EQ(LayerOf(*Icon(i)), far ? invisibleLayer : radarLayer);
            EXPECT_EQ(LayerOf(*Border(i)), far ? radarLayer : invisibleLayer);
        }
        EXPECT_EQ(Icon(row.left.size())->transform().parent(), nullptr) << "the berth's entry is last and stays";
        EXPECT_EQ(LayerOf(*Border(row.left.size())), radarLayer) << "the berth is 1000 away";
        EXPECT_EQ(ProblemsText(), "");
    }
}

TEST_F(RadarScene, ALevelWithoutTrackedObjectsHasAnEmptyRadar) {
    // json::array is spelled out because braces around a single json value can be taken as a copy
    // of that value instead of a list of one.
    Load(json::array({RadarJson({0, 320, 0})}));
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(radar->radarObjects.empty());
    EXPECT_TRUE(radar->borderObjects.empty());
    EXPECT_EQ(ProblemsText(), "");
}

TEST_F(RadarScene, MissingTemplatesAndHelperAreReportedAndSkipped) {
    json centre = RadarJson({0, 320, 0}, false);
    // Only the star's template is put back and the helper is taken out, so one load has two
    // separate things to report: no berth template and no helper.
    centre["components"][0]["starPrefab"] = {{"template", "RadarStarIcon"}};
    centre["components"][0].erase("helpTransform");
    Load({centre, Tagged("Star", "Medal", {0, 0, 900}), Tagged("Berth", "Parking", {0, 0, 100})});
    // Kept in a variable because reading empties the log, and the text is searched twice.
    const std::string problems = ProblemsText();
    EXPECT_NE(problems.find("radarPrefab"), std::string::npos) << problems;
    EXPECT_NE(problems.find("helpTransform"), std::string::npos) << problems;
    ASSERT_EQ(radar->radarObjects.size(), 1u) << "only the star, which has a template";
    ASSERT_EQ(radar->borderObjects.size(), 1u);
    EXPECT_LT(Vec3::Distance(Border(0)->transform().position(), {0, 320, 500}), 0.01f)
        << "without a helper the direction comes from the centre; got " << Str(Border(0)->transform().position());
    // The radar keeps running with its template and helper still absent, so a report made in each
    // update would show up again here.
    engine.Frame(1.0 / 60);
    EXPECT_EQ(ProblemsText(), "") << "each problem is told once";
}

// Level1 as the game runs it: the ship at the start, the radar camera over it.
class Level1Radar : public ::testing::Test {
protected:
    // One visible piece is enough. The answer comes from the camera, the piece's layer and bounds
    // and the screen size, so nothing has to be rendered to an image.
    static bool SeenByRadar(const platform::Camera& camera, GameObject& icon, int w, int h) {
        for (auto* r : icon.GetComponentsInChildren<platform::MeshRenderer>()) {
            if (platform::CameraDraws(camera, r->gameObject().layer(), r->bounds(), w, h)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Level1Radar, AtTheStartTheRadarCameraSeesNearStarsTheBorderIconsOfFarOnesAndTheChart) {
    scenario::LevelRun run(1);
    ASSERT_TRUE(run.started());
    run.Seconds(1.5); // the tutorial overlay turns the radar on a second in
    GameObject* radarObject = run.Find("Radar");
    ASSERT_NE(radarObject, nullptr);
    auto* radar = radarObject->GetComponent<game::Radar>();
    ASSERT_NE(radar, nullptr);
    GameObject* cameraObject = run.Find("RadarCamera");
    ASSERT_NE(cameraObject, nullptr);
    ASSERT_TRUE(cameraObject->activeInHierarchy()) << "the radar shows once the overlay has gone";
    auto* camera = cameraObject->GetComponent<platform::Camera>();
    // A culling mask has one bit per layer, and 256 is the single bit 1 << 8, so just one layer is
    // drawn.
    EXPECT_EQ(camera->cullingMask, 256) << "the radar draws its own layer only";

    const int radarLayer = run.engine().content().LayerIndex("Radar");
    const Vec3 ship = run.ship().transform().position();
    const Vec3 centre = radarObject->transform().position();
    // The radar's centre follows the ship over the water but keeps its own height, level with the
    // icons.
    EXPECT_NEAR(centre.x, ship.x, 0.01f);
    EXPECT_NEAR(centre.z, ship.z, 0.01f);
    EXPECT_FLOAT_EQ(centre.y, 320);

    ASSERT_EQ(radar->radarObjects.size(), 4u) << "three stars and the berth";
    const int w = run.engine().input().ScreenWidth(), h = run.engine().input().ScreenHeight();
    int near = 0, far = 0;
    for (size_t i = 0; i < radar->radarObjects.size(); ++i) {
        GameObject* icon = radar->radarObjects[i].get();
        GameObject* border = radar->borderObjects[i].get();
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(border, nullptr);
        // Worked out from positions alone, apart from the layers the radar chose, so the checks
        // below compare two independent answers. The comparison is strict, as in the rows above:
        // exactly 670 is near.
        const bool isFar = Vec3::Distance(icon->transform().position(), centre) > 670;
        (isFar ? far : near)++;
        GameObject& shown = isFar ? *border : *icon;
        SCOPED_TRACE("entry " + std::to_string(i) + (isFar ? " (far)" : " (near)"));
        EXPECT_EQ(shown.layer(), radarLayer);
        EXPECT_TRUE(SeenByRadar(*camera, shown, w, h)) << "at " << Str(shown.transform().position());
        // Together with the check above, this shows that the camera draws exactly one icon of each
        // pair.
        EXPECT_FALSE(SeenByRadar(*camera, isFar ? *icon : *border, w, h)) << "the other one is hidden";
        if (i == 3) {
            EXPECT_EQ(icon->transform().parent(), nullptr) << "the last entry is the berth";
        }
    }
    EXPECT_EQ(near, 2) << "Medal1 and Medal2 lie within 670 of the start";
    EXPECT_EQ(far, 2) << "Medal3 and the berth lie beyond";

    // This arrow is part of the Radar object and not an entry in its lists, so the loop above does
    // not cover it.
    GameObject* ownShip = run.Find("Radar/Ship/Arrow");
    ASSERT_NE(ownShip, nullptr);
    EXPECT_TRUE(SeenByRadar(*camera, *ownShip, w, h)) << "the player sees himself in the middle";

    GameObject* chart = run.Find("RadarMap");
    ASSERT_NE(chart, nullptr);
    auto* map = chart->GetComponent<platform::MeshRenderer>();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->mesh.get(), nullptr);
    EXPECT_GT(map->mesh->TriangleCount(), 100u) << "sea, land, rocks, islands and the route";
    EXPECT_TRUE(SeenByRadar(*camera, *chart, w, h));
    EXPECT_EQ(ProblemsText(), "");
}

} // namespace
