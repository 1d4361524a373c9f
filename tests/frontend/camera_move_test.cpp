// The garage's orbit camera on a real engine: a ship model and the camera built in code, touches
// fed to the input and game time stepped frame by frame. The camera is always placed on the
// orbit point straight away (cameraSpeed 5), so where it stands shows its pitch, yaw and distance.
#include "app/App.h"
#include "frontend/CameraMove.h"
#include "frontend/DragCamera.h"
#include "platform/engine/Engine.h"
#include "platform/host/sdl/SdlPointerKeys.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/World.h"
#include "platform/ui/UiHandler.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::GameObject;
using platform::Quat;
using platform::TouchPhase;
using platform::Vec2;
using platform::Vec3;

constexpr double kFrame = 1.0 / 60;
// Away from the origin and different on each axis, so a camera that was never placed, or one
// orbiting the wrong point, cannot pass as correct.
constexpr Vec3 kShip{2, 1, 5};
constexpr float kRaise = 0.25f; // yOffset, so that every placement check also covers it
// After the opening view: yaw newXValue, distance minDistance, pitch at its lower bound because
// the camera starts unrotated.
constexpr float kOpenYaw = -15;
constexpr float kOpenPitch = 10;

// Takes the logged problems, so a second call reports only what came after the first. Joining the
// texts makes a failed comparison print the messages themselves.
std::string Problems() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    // The tolerance bounds the straight distance, not each axis. With a tolerance of 0 the
    // positions must match exactly.
    if (Vec3::Distance(actual, expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Brings an angle to its equivalent around zero, so 345 becomes -15 and can be compared with
// kOpenYaw.
float Signed(float degrees) {
    return platform::Mathf::DeltaAngle(0, degrees);
}

// A garage: the ship model, and the camera object with its Camera and CameraMove. Every test
// makes its own, so no row of a table inherits another's pinch or angles.
struct Garage {
    // Builds the scene without running a frame, so a test can still set angles, limits or canDrag
    // before the camera starts. The behaviours must be registered before components are added.
    explicit Garage(bool withCamera = true, bool withTarget = true) {
        app::RegisterGameBehaviours();
        ship = engine.world().Create("Ship");
        ship->transform().SetPosition(kShip);
        // DragCamera looks for the orbit camera under this name, which lets the button test below
        // connect to this one.
        camera = engine.world().Create(game::DragCamera::kOrbitCameraName);
        if (withCamera) {
            camera->AddComponent<platform::Camera>();
        }
        move = camera->AddComponent<game::CameraMove>();
        if (withTarget) {
            move->target = &ship->transform();
        }
        move->yOffset = kRaise;
        // Drops whatever building the scene logged, so tests see only the problems of their own
        // frames.
        platform::TakeLoggedProblems();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Frame(kFrame);
        }
    }
    // Past the opening view, under touch control.
    void Settle() {
        // Set before the frames run, so the opening view also places the camera. 30 frames are 0.5
        // s, past the 0.3 s at which the view opens.
        move->canDrag = true;
        Frames(30);
    }

    // Sends the position stored in fingers, so a move must update that entry before it calls this.
    // The array has two entries; only ids 0 and 1 are valid.
    void Feed(int finger, TouchPhase phase) { engine.input().FeedTouch(finger, phase, fingers[finger]); }
    // Feeds the listed touches before one shared frame, so two fingers land together and not one
    // after the other.
    void Down(std::initializer_list<int> ids) {
        for (int id : ids) {
            Feed(id, TouchPhase::Began);
        }
        engine.Frame(kFrame);
    }
    void Up(std::initializer_list<int> ids) {
        for (int id : ids) {
            Feed(id, TouchPhase::Ended);
        }
        Frames(2); // the frame reporting the end, and the one without the fingers
    }
    // One frame in which each finger listed moves by its offset (a zero offset leaves it still).
    void Move(std::initializer_list<std::pair<int, Vec2>> moves) {
        for (auto [id, by] : moves) {
            if (by != Vec2{}) {
                // Offsets add up across calls, and a later touch starts where the finger was left
                // unless the test resets the entry.
                fingers[id] = fingers[id] + by;
                Feed(id, TouchPhase::Moved);
            }
        }
        engine.Frame(kFrame);
    }
    // Moves finger 0, which must already be down.
    void Drag(Vec2 by) { Move({{0, by}}); }

    static Vec3 Centre() { return kShip + Vec3{0, kRaise, 0}; }
    // Starts straight behind the centre along -z and turns that offset by pitch and yaw. With no
    // rotation and a distance of 0.5 the point is (2, 1.25, 4.5).
    static Vec3 OrbitPoint(float pitch, float yaw, float distance) {
        return Centre() + Quat::Euler(pitch, yaw, 0) * Vec3{0, 0, -distance};
    }
    Vec3 Position() const { return camera->transform().position(); }
    // Signed, so a pitch of -30 reads as -30 and not as 330.
    float Pitch() const { return Signed(camera->transform().eulerAngles().x); }
    float Yaw() const { return Signed(camera->transform().eulerAngles().y); }
    float CentreDistance() const { return Vec3::Distance(Position(), Centre()); }

    // Owns the world that holds the objects pointed to below, so those pointers are good only as
    // long as this Garage.
    platform::Engine engine;
    GameObject* ship = nullptr;
    GameObject* camera = nullptr;
    game::CameraMove* move = nullptr;
    // 300 pixels apart at the same height, so sideways moves change the spacing by exactly their
    // difference.
    Vec2 fingers[2] = {{800, 500}, {1100, 500}};
};

TEST(CameraMove, StartTakesTheCameraAnglesAndOpensTheViewAfterThreeTenthsOfGameTime) {
    for (bool control : {false, true}) {
        SCOPED_TRACE(control ? "under touch control" : "without touch control");
        Garage g;
        g.camera->transform().SetRotation(Quat::Euler(20, 50, 0));
        g.move->canDrag = control;
        // The camera starts in the first frame, and the 0.3 s are counted from the game time at
        // its end.
        g.Frames(1);
        const double started = g.engine.time().time;
        // A paused game holds the opening view back however long it stays paused.
        g.engine.time().timeScale = 0;
        g.Frames(60);
        g.engine.time().timeScale = 1;
        int framesBefore = 0;
        // The slack keeps rounding in the summed frame times from adding a nineteenth pass.
        while (g.engine.time().time < started + 0.3 - platform::kTimeSlack) {
            // Under touch control the initial distance of 30 is already held to the upper bound of
            // 1.5; without it the value stays untouched until the view opens.
            ASSERT_EQ(g.move->distance, control ? 1.5f : 30.0f)
                << "at " << g.engine.time().time - started << " s";
            if (control) {
                ASSERT_TRUE(Near(g.Position(), Garage::OrbitPoint(20, 50, 1.5f)));
            }
            g.Frames(1);
            ++framesBefore;
        }
        EXPECT_EQ(framesBefore, 18) << "0.3 s at 60 frames a second, counted from the first frame";
        EXPECT_EQ(g.move->distance, 0.5f);
        if (control) {
            // A pitch of 20 lies within the limits and is kept, while the opening view replaces
            // the yaw of 50.
            EXPECT_NEAR(g.Pitch(), 20, 1e-3);
            EXPECT_NEAR(g.Yaw(), kOpenYaw, 1e-3);
            EXPECT_TRUE(Near(g.Position(), Garage::OrbitPoint(20, kOpenYaw, 0.5f)));
        } else {
            // The opening view still sets the distance here, but the camera remains at the origin
            // where it was created.
            EXPECT_TRUE(Near(g.Position(), Vec3{})) << "placed without touch control";
        }
        EXPECT_EQ(Problems(), "");
    }
}

TEST(CameraMove, StartFreezesTheRotationOfABodyOnTheCameraAndKeepsItsOtherConstraints) {
    Garage g;
    // Declared after the garage, so it is destroyed before the engine it points to.
    platform::PhysicsService physics(&g.engine);
    auto* body = g.camera->AddComponent<platform::Rigidbody>();
    body->useGravity = false;
    body->constraints = platform::RigidbodyConstraints::FreezePositionY;
    g.Frames(1);
    // The rotation flag has to be added to the existing flags: a plain assignment would lose
    // FreezePositionY.
    EXPECT_EQ(body->constraints, platform::RigidbodyConstraints::FreezePositionY |
                                     platform::RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(Problems(), "");
}

// A pixel of drag is worth 1.5 degrees of pitch and 3.5 of yaw: 20 pixels down turn 10 into 40,
// and 10 pixels right turn -15 into 20.
TEST(CameraMove, OneFingerTurnsAndThePitchNeverLeavesItsBounds) {
    struct Case {
        const char* name;
        int yMin, yMax;
        std::vector<Vec2> drags; // one frame each, pixels, up the screen positive
        float pitch, yaw;
    };
    // The bounded pitch is what the next drag starts from: 10 + 150 stops at 80, and 20 pixels
    // back give 50. Full turns come off before the bounds apply, so 10 + 390 = 400 becomes 40.
    // With yMinLimit at -90 the camera opens at pitch 0, and 0 - 390 becomes -30. The yaw case
    // adds 1050 to -15, which is the same heading as -45.
    const Case cases[] = {
        {"dragging down raises the camera", 10, 80, {{0, -20}}, 40, kOpenYaw},
        {"raised only up to yMaxLimit", 10, 80, {{0, -20}, {0, -20}, {0, -20}, {0, -20}}, 80, kOpenYaw},
        {"lowered only down to yMinLimit", 10, 80, {{0, 20}}, 10, kOpenYaw},
        {"leaves the upper bound on the first drag back", 10, 80, {{0, -100}, {0, 20}}, 50, kOpenYaw},
        {"above 360 comes round before the bounds", 10, 80, {{0, -260}}, 40, kOpenYaw},
        {"below -360 comes round before the bounds", -90, 80, {{0, 260}}, -30, kOpenYaw},
        {"sideways turns the yaw", 10, 80, {{10, 0}}, kOpenPitch, 20},
        {"the yaw has no bound", 10, 80, {{100, 0}, {100, 0}, {100, 0}}, kOpenPitch, -45},
        {"a diagonal drag turns both ways", 10, 80, {{-10, -10}}, 25, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garage g;
        // The limits must be in place before Settle, because the opening pitch is already bounded
        // by them.
        g.move->yMinLimit = c.yMin;
        g.move->yMaxLimit = c.yMax;
        g.Settle();
        g.Down({0});
        for (Vec2 d : c.drags) {
            g.Drag(d);
            // Checked after each drag, since a pitch that overshot and came back would pass a
            // check made only at the end.
            ASSERT_GE(g.Pitch(), c.yMin - 1e-3);
            ASSERT_LE(g.Pitch(), c.yMax + 1e-3);
        }
        g.Frames(3); // a finger held still turns nothing
        EXPECT_NEAR(g.Pitch(), c.pitch, 1e-3);
        // Compares the turn between the two headings, so 315 and -45 count as equal.
        EXPECT_NEAR(Signed(g.Yaw() - c.yaw), 0, 1e-3);
        EXPECT_TRUE(Near(g.Position(), Garage::OrbitPoint(c.pitch, c.yaw, 0.5f)));
        EXPECT_EQ(Problems(), "");
    }
}

// Each pixel of difference between the two fingers' moves is worth pinchSpeed * 0.1 units, and the
// direction comes from comparing the spacing with the one before. The result is not bounded in the
// frame that zooms, so a step may show 1.6 or 0.4 before the next frame brings it back to 1.5 or
// 0.5.
TEST(CameraMove, PinchMovesByTheDifferenceOfTheFingersMovesAndIsBoundedOnTheNextFrame) {
    struct Step {
        float finger0, finger1; // sideways pixels this frame; fingers start 300 apart
        float distance;         // afterwards
    };
    struct Case {
        const char* name;
        float startDistance;
        std::vector<Step> steps;
    };
    // pinchSpeed 0.05: 20 pixels of difference move the camera by 0.1.
    const Case cases[] = {
        {"spreading moves away", 1.0f, {{-10, 10, 1.1f}, {-10, 10, 1.2f}}},
        // The first move has no previous spacing to compare with, so it always moves away.
        {"pinching comes closer from the second move on",
         1.0f,
         {{5, -5, 1.05f}, {10, -10, 0.95f}, {10, -10, 0.85f}}},
        {"one moving finger is enough", 1.0f, {{0, 20, 1.1f}, {0, -20, 1.0f}}},
        {"fingers moving together do not zoom", 1.0f, {{20, 20, 1.0f}, {-30, -30, 1.0f}}},
        {"past maxDistance it is pulled back the next frame",
         1.4f,
         {{-10, 10, 1.5f}, {-10, 10, 1.6f}, {0, 0, 1.5f}}},
        {"under minDistance it is pulled back the next frame",
         0.6f,
         {{10, -10, 0.7f}, {10, -10, 0.6f}, {10, -10, 0.5f}, {10, -10, 0.4f}, {0, 0, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garage g;
        g.move->pinchSpeed = 0.05f;
        g.Settle();
        // Set after Settle, because the opening view would overwrite it with 0.5.
        g.move->distance = c.startDistance;
        g.Down({0, 1});
        EXPECT_NEAR(g.move->distance, c.startDistance, 1e-5) << "putting fingers down zooms nothing";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // Both fingers move within one frame. A step of zeros feeds no touch and just lets a
            // frame pass, which is when the bounds take effect.
            g.Move({{0, {s.finger0, 0}}, {1, {s.finger1, 0}}});
            ASSERT_NEAR(g.move->distance, s.distance, 1e-5) << "step " << i;
            // Checks the camera's real position as well as the field, so a zoom that reached the
            // transform a frame late would fail.
            ASSERT_NEAR(g.CentreDistance(), s.distance, 1e-4)
                << "step " << i << ": the camera stands where it zoomed";
        }
        EXPECT_NEAR(g.Pitch(), kOpenPitch, 1e-3) << "two fingers do not turn like one";
        EXPECT_NEAR(g.Yaw(), kOpenYaw, 1e-3);
        EXPECT_EQ(Problems(), "");
    }
}

// The first pinch leaves the fingers at x 750 and 1150, 400 apart. The second lands 300 apart and
// opens to 320, which is still less than 400 and so counts as closing: 20 pixels bring the camera
// from 1.0 to 0.9. The next move compares 340 with 320 and goes back out to 1.0.
TEST(CameraMove, ANewPinchComparesWithTheSpacingThePreviousOneEndedOn) {
    Garage g;
    g.move->pinchSpeed = 0.05f;
    g.Settle();
    g.move->distance = 1.0f;
    g.Down({0, 1});
    g.Move({{0, {-50, 0}}, {1, {50, 0}}}); // 500 apart
    ASSERT_NEAR(g.move->distance, 1.5f, 1e-5);
    g.Up({0, 1});

    g.move->distance = 1.0f;
    // Down feeds the stored positions, so they are put back to make the new touch begin at the
    // original spacing.
    g.fingers[0] = {800, 500};
    g.fingers[1] = {1100, 500};
    g.Down({0, 1});
    g.Move({{0, {-10, 0}}, {1, {10, 0}}}); // spreading, but to 320, closer than 500
    EXPECT_NEAR(g.move->distance, 0.9f, 1e-5);
    g.Move({{0, {-10, 0}}, {1, {10, 0}}});
    EXPECT_NEAR(g.move->distance, 1.0f, 1e-5);
}

TEST(CameraMove, WheelZoomsByItsShareOfTheDistanceWithinTheBounds) {
    struct Case {
        float notches, distance;
    };
    // A notch changes the distance by its own share: from 1, 0.2 notches give 1.2. A whole notch
    // would give 2 or 0, which is held to 1.5 or 0.5 in the same frame, unlike a pinch.
    const Case cases[] = {{0.2f, 1.2f}, {-0.3f, 0.7f}, {1, 1.5f}, {-1, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.notches << " notches");
        Garage g;
        g.Settle();
        g.move->distance = 1;
        g.engine.input().FeedMouseWheel(c.notches);
        g.Frames(1);
        EXPECT_NEAR(g.move->distance, c.distance, 1e-5);
        EXPECT_NEAR(g.CentreDistance(), c.distance, 1e-4);
        // A second frame with no new input shows that the wheel amount does not carry over.
        g.Frames(1);
        EXPECT_NEAR(g.move->distance, c.distance, 1e-5) << "a wheel turn zooms once";
    }
}

TEST(CameraMove, WithTwoFingersDownThePointerTurnsTheCamera) {
    Garage g;
    g.Settle();
    // Gives the pointer a known position, which the frame inside Down takes in. The next move is
    // then exactly 100 pixels right and 20 down.
    g.engine.input().FeedMouseMove({500, 500});
    g.Down({0, 1});
    g.engine.input().FeedMouseMove({600, 480}); // Mouse X 10, Mouse Y -2
    g.Frames(1);
    // Mouse X 10 turns the yaw by 35 degrees and Mouse Y -2 raises the pitch by 3, the same
    // factors of 3.5 and 1.5 that a finger has per pixel.
    EXPECT_NEAR(g.Yaw(), kOpenYaw + 35, 1e-3);
    EXPECT_NEAR(g.Pitch(), kOpenPitch + 3, 1e-3);

    g.Up({0, 1});
    g.engine.input().FeedMouseMove({700, 480});
    g.Frames(1);
    EXPECT_NEAR(g.Yaw(), kOpenYaw + 35, 1e-3) << "without fingers the pointer alone turns nothing";
}

// The mouse drag must act as a touch and not also as pointer movement. Counted twice, these 10 and
// 20 pixels would add a further 3.5 degrees of yaw and 3 of pitch.
TEST(CameraMove, LeftMouseDragOnTheDesktopTurnsOnceLikeOneFinger) {
    Garage g;
    g.Settle();
    platform::SdlPointerKeys pointer;
    // Equal sizes, so a pixel of the window is a pixel of the screen and the expected angles need
    // no scaling.
    pointer.SetGeometry(1920, 1080, 1920, 1080);
    auto button = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        pointer.Handle(e, g.engine.input());
    };
    auto motion = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        pointer.Handle(e, g.engine.input());
    };
    button(SDL_MOUSEBUTTONDOWN, 500, 500);
    g.Frames(1);
    // SDL counts y downwards, so 500 to 520 is a drag of 20 pixels down and raises the pitch by
    // 30.
    motion(510, 520); // right, and down the window
    g.Frames(1);
    EXPECT_NEAR(g.Yaw(), kOpenYaw + 35, 1e-3);
    EXPECT_NEAR(g.Pitch(), kOpenPitch + 30, 1e-3);
    button(SDL_MOUSEBUTTONUP, 510, 520);
    g.Frames(1);
    // With the button released the same kind of event must turn nothing.
    motion(600, 600); // hovering
    g.Frames(1);
    EXPECT_NEAR(g.Yaw(), kOpenYaw + 35, 1e-3);
    EXPECT_NEAR(g.Pitch(), kOpenPitch + 30, 1e-3);
}

TEST(CameraMove, NothingMovesWithoutTouchControlTargetOrCamera) {
    struct Case {
        const char* name;
        bool canDrag, target, camera;
    };
    const Case cases[] = {
        {"touch control off", false, true, true},
        {"no target", true, false, true},
        {"no Camera on the object", true, true, false},
    };
    const Vec3 placed{3, 4, 5};
    const Quat turned = Quat::Euler(30, 40, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor takes the camera flag first, while the table lists the target first.
        Garage g(c.camera, c.target);
        g.camera->transform().SetPosition(placed);
        g.camera->transform().SetRotation(turned);
        g.move->canDrag = c.canDrag;
        // At this speed the 100 pixel pinches below would move the camera by 10 units, so a zoom
        // that slipped through could not go unnoticed.
        g.move->pinchSpeed = 1;
        g.Frames(30);
        g.Down({0});
        g.Drag({40, -40});
        g.Up({0});
        g.Down({0, 1});
        g.Move({{0, {-50, 0}}, {1, {50, 0}}});
        g.Move({{0, {50, 0}}, {1, {-50, 0}}});
        g.Up({0, 1});
        g.engine.input().FeedMouseWheel(1);
        g.Frames(2);
        // Zero tolerance: the position must not have been written with even a slightly different
        // value.
        EXPECT_TRUE(Near(g.Position(), placed, 0));
        EXPECT_EQ(g.camera->transform().rotation(), turned.Normalized());
        // The opening view runs in each of these cases, so 0.5 here is expected; drags, pinches
        // and the wheel must add nothing to it.
        EXPECT_EQ(g.move->distance, 0.5f) << "only the opening view set it";
        EXPECT_EQ(Problems(), "");
    }
}

// Any positive speed puts the camera on the orbit point in the frame of the drag, so 1 and 5 give
// the same position. Zero and below leave the position alone while the angles still turn.
TEST(CameraMove, CameraSpeedDecidesWhetherThePositionFollowsWhileTheRotationAlwaysDoes) {
    struct Case {
        int cameraSpeed;
        bool follows;
    };
    const Case cases[] = {{0, false}, {-2, false}, {1, true}, {5, true}};
    const Vec3 placed{3, 4, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cameraSpeed " << c.cameraSpeed);
        Garage g;
        g.camera->transform().SetPosition(placed);
        g.move->cameraSpeed = c.cameraSpeed;
        g.Settle();
        g.Down({0});
        g.Drag({10, -20});
        EXPECT_NEAR(g.Yaw(), kOpenYaw + 35, 1e-3);
        EXPECT_NEAR(g.Pitch(), kOpenPitch + 30, 1e-3);
        if (c.follows) {
            EXPECT_TRUE(Near(g.Position(), Garage::OrbitPoint(kOpenPitch + 30, kOpenYaw + 35, 0.5f)));
        } else {
            EXPECT_TRUE(Near(g.Position(), placed, 0));
        }
    }
}

// Loads the camera from JSON instead of using Garage. No frame is stepped before the checks, so
// distance still reads 2 and not the 0.8 that the opening view would put there.
TEST(CameraMove, SceneDataSetsEveryFieldByName) {
    app::RegisterGameBehaviours();
    platform::Engine engine;
    using nlohmann::json;
    json move = {{"type", "CameraMove"}, {"target", "Ship"},   {"distance", 2},     {"cameraSpeed", 1},
                 {"xSpeed", 100},        {"ySpeed", 50},       {"pinchSpeed", 0.4}, {"yMinLimit", 5},
                 {"yMaxLimit", 60},      {"minDistance", 0.8}, {"maxDistance", 3},  {"canDrag", true},
                 {"newXValue", 30},      {"yOffset", 0.5}};
    // In nlohmann::json a braced list of pairs that each begin with a string becomes an object,
    // and other lists become arrays. The number of braces therefore decides the shape of the
    // scene.
    json scene = {
        {"objects",
         {{{"name", "Ship"}},
          {{"name", "Camera-4-Orbit"}, {"components", {{{"type", "Camera"}}, move}}},
          {{"name", "Garage"}, {"components", {{{"type", "DragCamera"}, {"cm", "Camera-4-Orbit"}}}}}}}};
    ASSERT_TRUE(engine.LoadSceneJson(scene, "Garage")) << engine.LastLoadError();
    auto* m = engine.world().FindPath("Camera-4-Orbit")->GetComponent<game::CameraMove>();
    ASSERT_NE(m, nullptr);
    // The scene gives the target as an object name, and loading must resolve it to that object's
    // transform.
    EXPECT_EQ(m->target.get(), &engine.world().FindPath("Ship")->transform());
    EXPECT_EQ(m->distance, 2);
    EXPECT_EQ(m->cameraSpeed, 1);
    EXPECT_EQ(m->xSpeed, 100);
    EXPECT_EQ(m->ySpeed, 50);
    EXPECT_EQ(m->pinchSpeed, 0.4f);
    EXPECT_EQ(m->yMinLimit, 5);
    EXPECT_EQ(m->yMaxLimit, 60);
    EXPECT_EQ(m->minDistance, 0.8f);
    EXPECT_EQ(m->maxDistance, 3);
    EXPECT_TRUE(m->canDrag);
    EXPECT_EQ(m->newXValue, 30);
    EXPECT_EQ(m->yOffset, 0.5f);
    // The reference written as an object name ends up at the CameraMove component on that object.
    EXPECT_EQ(engine.world().FindPath("Garage")->GetComponent<game::DragCamera>()->cm.get(), m);
    EXPECT_EQ(Problems(), "");
}

// Sets up each combination before the first frame, because that frame is when DragCamera settles
// which camera it uses. When it finds none it disables itself and logs the name it looked for.
TEST(DragCamera, TakesTheOrbitCameraByNameOnlyWhenGivenNoneAndSwitchesOffWithout) {
    struct Case {
        const char* name;
        bool ownCamera;     // cm set by the scene to another CameraMove
        bool named;         // an object named "Camera-4-Orbit" exists
        bool hasMove;       // …and carries a CameraMove
        const char* expect; // "own", "named" or "off"
    };
    const Case cases[] = {
        {"its own camera is kept", true, true, true, "own"},
        {"found by name", false, true, true, "named"},
        {"no object of that name", false, false, false, "off"},
        {"the named object has no CameraMove", false, true, false, "off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::RegisterGameBehaviours();
        platform::Engine engine;
        game::CameraMove* named = nullptr;
        if (c.named) {
            GameObject* o = engine.world().Create(game::DragCamera::kOrbitCameraName);
            if (c.hasMove) {
                named = o->AddComponent<game::CameraMove>();
            }
        }
        // Present in every case, so picking any CameraMove in the scene instead of the named one
        // would be caught.
        auto* own = engine.world().Create("ShowroomCamera")->AddComponent<game::CameraMove>();
        auto* drag = engine.world().Create("GarageUi")->AddComponent<game::DragCamera>();
        if (c.ownCamera) {
            drag->cm = own;
        }
        platform::TakeLoggedProblems();
        engine.Frame(kFrame);
        const std::string expect = c.expect;
        if (expect == "off") {
            EXPECT_FALSE(drag->enabled());
            EXPECT_EQ(drag->cm.get(), nullptr);
            EXPECT_NE(Problems().find("Camera-4-Orbit"), std::string::npos)
                << "the missing camera is reported";
        } else {
            EXPECT_TRUE(drag->enabled());
            // Comparing pointers tells the two cameras apart, which a check for non-null could
            // not.
            EXPECT_EQ(drag->cm.get(), expect == "own" ? own : named);
            EXPECT_EQ(Problems(), "");
        }
    }
}

// Switches an object on in its first Update, as a garage script showing the camera would.
class ShowOnUpdate : public platform::Behaviour {
public:
    platform::Ref<GameObject> show;
    static void Reflect(platform::Registrar<ShowOnUpdate>&) {}
    void Update() override {
        if (show) {
            show->SetActive(true);
            // Cleared after use, so the object is switched on once and later Updates do nothing.
            show = nullptr;
        }
    }
};

TEST(DragCamera, FindsACameraSwitchedOnLaterInItsFirstFrame) {
    app::RegisterGameBehaviours();
    platform::TypeRegistry::Global().Register<ShowOnUpdate>("CameraMoveTestShowOnUpdate");
    platform::Engine engine;
    GameObject* camera = engine.world().Create(game::DragCamera::kOrbitCameraName);
    auto* move = camera->AddComponent<game::CameraMove>();
    // The camera is inactive when the frame begins and becomes active only in an Update of that
    // frame. DragCamera must still end the frame enabled and connected, with nothing logged.
    camera->SetActive(false);
    auto* drag = engine.world().Create("GarageUi")->AddComponent<game::DragCamera>();
    engine.world().Create("Shower")->AddComponent<ShowOnUpdate>()->show = camera;
    platform::TakeLoggedProblems();
    engine.Frame(kFrame);
    EXPECT_TRUE(drag->enabled());
    EXPECT_EQ(drag->cm.get(), move);
    EXPECT_EQ(Problems(), "");
}

TEST(DragCamera, ButtonsSwitchTouchControlByName) {
    Garage g;
    GameObject* ui = g.engine.world().Create("GarageUi");
    ui->AddComponent<game::DragCamera>();
    // Gives DragCamera time to find the camera by name and lets the opening view pass. Unlike
    // Settle it leaves canDrag alone, so the clicks below decide it.
    g.Frames(30);
    // Calls the method by name with a text argument, the way a button's handler does, so both the
    // name and the reading of the text are tested.
    auto click = [&](const char* argument) {
        platform::UiHandler h;
        h.target = ui;
        h.method = "EnableDrag";
        h.argument = argument;
        platform::InvokeUiHandlers({h}, nullptr, "GarageUi: Button.onClick");
    };
    const struct {
        const char* argument;
        bool canDrag;
    } clicks[] = {{"true", true}, {"true", true}, {"false", false}, {"true", true}};
    for (const auto& c : clicks) {
        click(c.argument);
        EXPECT_EQ(g.move->canDrag, c.canDrag) << "after EnableDrag " << c.argument;
    }
    EXPECT_EQ(Problems(), "");

    // The switch is what lets a drag turn the camera.
    g.Down({0});
    g.Drag({10, 0});
    EXPECT_NEAR(g.Yaw(), kOpenYaw + 35, 1e-3);
    // The finger stays down, so the switch has to stop a drag already under way: the second 10
    // pixels would otherwise add another 35 degrees.
    click("false");
    g.Drag({10, 0});
    EXPECT_NEAR(g.Yaw(), kOpenYaw + 35, 1e-3);
}

} // namespace
