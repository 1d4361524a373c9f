// The orbiting follow camera through the engine loop: which anchor each view follows, the
// shortest-way yaw easing, the height easing, and what it does without its anchors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/App.h"
#include "cameras/CameraTestSupport.h"
#include "cameras/Orbit.h"
#include "level_ui/IngameUiManager.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Objects.h"

namespace {

using platform::GameObject;
using platform::Quat;
using platform::Vec3;

// Checks the outside camera's position, yaw and height for each view by placing it, running a
// frame and comparing with values worked out by hand. Views 1 and 2 follow "SidePos" with 35
// degrees added to its yaw, views 0 and 3 follow "CamPos". Yaw and height ease towards their goals
// by a share of the gap, rate * seconds capped at 1, while the horizontal distance of 10 is met at
// once. The anchors are looked up by name in the first frame, so a test sets up the scene before
// it calls Begin.
constexpr float kStartHeight = 10; // where each case puts the camera before its frame

// Holds plain pointers to objects that the engine's world owns. The views are changed by writing
// hud->camCount directly, with no view switcher involved.
class OrbitTest : public ::testing::Test {
protected:
    OrbitTest() {
        camtest::ClearLevelInstances();
        app::RegisterGameBehaviours();
        // Throws away problems logged earlier, so that ProblemsText later reports only what this
        // test caused.
        platform::TakeLoggedProblems();
        GameObject* manager = engine.world().Create("HUDManager");
        manager->SetActive(false); // only its view index is wanted
        hud = manager->AddComponent<game::IngameUiManager>();
        game::IngameUiManager::instance = hud;
        camPos = engine.world().Create("CamPos");
        camPos->transform().SetPosition({5, 2, 7});
        sidePos = engine.world().Create("SidePos");
        sidePos->transform().SetPosition({-4, 1, 3});
        camera = engine.world().Create("OrbitCamera");
        camera->AddComponent<platform::Camera>();
        orbit = camera->AddComponent<game::Orbit>();
        engine.time().maximumDeltaTime = 1; // long frames are part of the cases
    }
    ~OrbitTest() override { camtest::ClearLevelInstances(); }

    // The camera's first frame, frozen so that it finds its anchors and moves nothing yet.
    void Begin() { Step(0); }

    // One frame of `seconds` game seconds (0: a paused frame).
    void Step(double seconds) {
        // A pause is a normal frame with timeScale 0, not a frame of zero length. The scale goes
        // back to 1 at once, so the next step runs at full speed.
        if (seconds == 0) {
            engine.time().timeScale = 0;
            engine.Frame(1.0 / 60);
            engine.time().timeScale = 1;
        } else {
            engine.Frame(seconds);
        }
    }

    void Aim(float yaw) {
        camera->transform().SetPosition({0, kStartHeight, 0});
        camera->transform().SetRotation(Quat::Euler(0, yaw, 0));
    }

    float Yaw() const { return camera->transform().eulerAngles().y; }

    // Leaves out y, because height is eased separately and may still be far from its goal while
    // the distance is already exact.
    static float Horizontal(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    // How well the camera looks at the point: 1 straight at it.
    float Facing(Vec3 point) const {
        Vec3 to = (point - camera->transform().position()).Normalized();
        return Vec3::Dot(camera->transform().forward(), to);
    }

    platform::Engine engine;
    game::IngameUiManager* hud = nullptr;
    GameObject* camPos = nullptr;
    GameObject* sidePos = nullptr;
    GameObject* camera = nullptr;
    game::Orbit* orbit = nullptr;
};

TEST_F(OrbitTest, EasesItsYawTheShortWayAndItsHeightTowardsTheViewsAnchor) {
    struct Case {
        const char* what;
        int view;
        float anchorYaw, cameraYaw;
        double seconds;
        float wantedYaw; // after the frame
    };
    // Yaw moves by min(1, 3 * seconds) of the gap. In 1/60 s that is 0.05, so from 10 towards 350
    // the gap is -20 and the yaw becomes 9. In 0.5 s it would be 1.5, which is capped at 1 and
    // lands exactly on the goal.
    const Case cases[] = {
        {"back through 0 rather than round through 180", 0, 350, 10, 1.0 / 60, 10 - 20 * 0.05f},
        {"a difference of exactly 180 turns the positive way", 0, 190, 10, 1.0 / 60, 10 + 180 * 0.05f},
        {"a long frame reaches the wanted yaw without overshoot", 0, 100, 10, 0.5, 100},
        {"the side view sits 35 degrees round from its anchor", 2, 100, 10, 0.5, 135},
        {"the cabin view keeps the outside camera at the side", 1, 100, 10, 0.5, 135},
        {"the top view keeps it behind the follow anchor", 3, 100, 10, 0.5, 100},
        {"a paused frame keeps yaw and height", 0, 90, 10, 0, 10},
    };
    // Once is enough for all rows, since each row then sets its own view, anchor yaw and camera
    // pose.
    Begin();
    ASSERT_EQ(orbit->player.get(), &camPos->transform());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* anchor = c.view == 1 || c.view == 2 ? sidePos : camPos;
        anchor->transform().SetRotation(Quat::Euler(0, c.anchorYaw, 0));
        hud->camCount = c.view;
        Aim(c.cameraYaw);
        Step(c.seconds);

        const Vec3 target = anchor->transform().position();
        const Vec3 at = camera->transform().position();
        // Compares through DeltaAngle, so yaws on either side of 0, such as 359.999 and 0.001,
        // count as close.
        EXPECT_NEAR(platform::Mathf::DeltaAngle(c.wantedYaw, Yaw()), 0, 0.01f) << "yaw " << Yaw();
        // Holds for the paused row too: yaw and height stay, but the camera is still put on the
        // circle around its anchor.
        EXPECT_NEAR(Horizontal(at, target), 10, 1e-3f) << "always exactly its distance behind the anchor";
        const float blend = std::min(1.0f, 10 * static_cast<float>(c.seconds));
        // The goal is 3.5 above the anchor. For "CamPos" at y = 2 that is 5.5, so a 1/60 s frame
        // covers a sixth of the way from 10 and ends at 9.25.
        EXPECT_NEAR(at.y, kStartHeight + (target.y + 3.5f - kStartHeight) * blend, 1e-3f);
        EXPECT_NEAR(Facing(target), 1, 1e-5f) << "looks at the anchor";
    }
}

TEST_F(OrbitTest, ItsFeelIsFixedOnTheFirstFrameWhateverTheSceneHolds) {
    // All four differ from the values expected below, and the two zero rates would stop the easing
    // altogether if they were kept.
    orbit->height = 1;
    orbit->distance = 50;
    orbit->damp_height = 0;
    orbit->damp_rotation = 0;
    Begin();
    EXPECT_FLOAT_EQ(orbit->height, 3.5f);
    EXPECT_FLOAT_EQ(orbit->distance, 10);
    EXPECT_FLOAT_EQ(orbit->damp_height, 10);
    EXPECT_FLOAT_EQ(orbit->damp_rotation, 3);
}

TEST_F(OrbitTest, ChangingToTheSideViewSwingsRoundToTheSideAnchorAndBack) {
    camPos->transform().SetRotation(Quat::Euler(0, 20, 0));
    sidePos->transform().SetRotation(Quat::Euler(0, 60, 0));
    Begin();
    // Half a second is enough to settle in one frame, as both easing shares reach their cap of 1.
    Step(0.5); // settled behind "CamPos"
    ASSERT_NEAR(platform::Mathf::DeltaAngle(20, Yaw()), 0, 0.01f);

    hud->camCount = 2;
    Step(1.0 / 60);
    EXPECT_NEAR(Horizontal(camera->transform().position(), sidePos->transform().position()), 10, 1e-3f)
        << "the distance jumps at once to the side anchor's circle";
    // The goal is 60 + 35 = 95. One frame covers 0.05 of the 75 degrees from 20, which leaves the
    // yaw at 23.75 with about 71 still to go.
    EXPECT_GT(platform::Mathf::DeltaAngle(Yaw(), 95), 30) << "while the yaw only starts to turn: " << Yaw();
    // Each frame leaves 0.95 of the gap, so after 180 more frames the 75 degrees have shrunk to
    // less than 0.01.
    for (int i = 0; i < 180; ++i) {
        Step(1.0 / 60);
    }
    EXPECT_NEAR(platform::Mathf::DeltaAngle(95, Yaw()), 0, 0.1f) << "side anchor's yaw + 35";

    hud->camCount = 3;
    for (int i = 0; i < 180; ++i) {
        Step(1.0 / 60);
    }
    EXPECT_NEAR(platform::Mathf::DeltaAngle(20, Yaw()), 0, 0.1f) << "back behind \"CamPos\" in the top view";
    EXPECT_NEAR(Horizontal(camera->transform().position(), camPos->transform().position()), 10, 1e-3f);
}

TEST_F(OrbitTest, WithoutBothAnchorsTheCameraStaysWhereTheScenePutIt) {
    // Must come before Begin, because the first frame is when the anchors are looked up. A
    // switched-off object counts as missing.
    sidePos->SetActive(false);
    camera->transform().SetPosition({1, 2, 3});
    Begin();
    EXPECT_NE(camtest::ProblemsText().find("\"SidePos\""), std::string::npos) << "the missing anchor is named";
    // "CamPos" is still there, yet it is not followed either: one missing anchor leaves the camera
    // without a player.
    EXPECT_FALSE(orbit->player);
    for (int i = 0; i < 10; ++i) {
        Step(1.0 / 60);
    }
    EXPECT_EQ(camera->transform().position(), (Vec3{1, 2, 3}));
}

TEST_F(OrbitTest, ADestroyedAnchorStopsTheCamera) {
    Begin();
    Step(0.5);
    const Vec3 placed = camera->transform().position();
    // The anchor goes after it was found, so this tests the reference kept from the first frame
    // rather than the lookup.
    platform::DestroyImmediate(camPos);
    for (int i = 0; i < 10; ++i) {
        Step(1.0 / 60);
    }
    EXPECT_EQ(camera->transform().position(), placed);
    EXPECT_EQ(camtest::ProblemsText(), "");
}

} // namespace
