// The view switcher on a level's camera rig: what each of the four views shows, the throttle
// levers kept in step, the cabin's stop and horn wiring, the tutorial's say over the top view
// and the HUD, and missing pieces.
#include <gtest/gtest.h>

#include <string>

#include "cameras/CameraTestSupport.h"
#include "cameras/SimpleFollowCamera.h"

namespace {

using camtest::LevelRig;
using platform::GameObject;
using platform::ViewportRect;

// Drives the view switcher on a freshly built rig and reads the outcome back from the rig's
// objects. In the switcher's tests, changes to the scene come first, StartSwitcher then does the
// wiring, and ShowView moves to a view index. What a view should look like is held as a row of
// data that ExpectView compares with the rig. State carries over from one ShowView to the next
// within a test, so the order of calls is part of what is checked.
struct ViewRow {
    int view;
    bool orbitCamera, cabinCamera, topCamera, cabinCanvas;
    ViewportRect radar;
    bool body, mainHud, foam;
};

// Uses only EXPECT checks, so one wrong part does not hide the others; the trace names the view,
// since each row fails on the same lines.
void ExpectView(LevelRig& rig, const ViewRow& row) {
    SCOPED_TRACE("view " + std::to_string(row.view));
    // The orbit camera is judged by its Camera component, the cabin and top cameras by their whole
    // object. The orbit object may therefore stay active while its picture is off.
    EXPECT_EQ(rig.orbitCamera->GetComponent<platform::Camera>()->enabled(), row.orbitCamera);
    EXPECT_EQ(rig.cabinCam->activeSelf(), row.cabinCamera);
    EXPECT_EQ(rig.topCamera->activeSelf(), row.topCamera);
    EXPECT_EQ(rig.cabinCanvas->activeSelf(), row.cabinCanvas);
    const ViewportRect& r = rig.radar->rect;
    EXPECT_FLOAT_EQ(r.x, row.radar.x);
    EXPECT_FLOAT_EQ(r.y, row.radar.y);
    EXPECT_FLOAT_EQ(r.width, row.radar.width);
    EXPECT_FLOAT_EQ(r.height, row.radar.height);
    EXPECT_EQ(rig.cabinBox->enabled(), row.body);
    EXPECT_EQ(rig.hudPanel->activeSelf(), row.mainHud);
    EXPECT_EQ(rig.foam->rendererEnabled, row.foam);
}

TEST(ViewSwitchTest, FirstFrameWiresTheCabinFindsTheShipsPartsAndShowsTheRadar) {
    LevelRig rig;
    game::CamSwitchManager* switcher = rig.StartSwitcher();
    EXPECT_EQ(game::CamSwitchManager::instance.get(), switcher);
    EXPECT_TRUE(rig.orbit->enabled());
    EXPECT_FALSE(rig.cabinCanvas->activeSelf()) << "the cabin canvas waits for the cabin view";
    EXPECT_TRUE(rig.radar->gameObject().activeSelf()) << "no tutorial, so the radar is shown at once";
    EXPECT_EQ(switcher->CabinCanvas.get(), rig.cabinCanvas);
    EXPECT_EQ(switcher->OrbitCamera.get(), rig.orbitCamera);
    EXPECT_EQ(switcher->cabin_camera.get(), rig.cabinCam) << "found under the spawned ship, though inactive";
    EXPECT_EQ(switcher->BodyMesh.get(), &rig.cabinBox->gameObject());

    auto* touches = rig.cabinCanvas->GetComponent<game::CabinTouchControls>();
    // An ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(touches, nullptr) << "added to the cabin canvas";
    EXPECT_EQ(touches->stopBtn.get(), rig.stop);
    EXPECT_EQ(touches->hornBtn.get(), rig.horn);
    EXPECT_EQ(touches->throttle.get(), rig.lever);
    EXPECT_NE(touches->root.get(), nullptr);
    EXPECT_FALSE(rig.cabinCanvas->GetComponent<platform::Canvas>()->blocksInput)
        << "the event system must look through the cabin canvas";
    EXPECT_EQ(camtest::ProblemsText(), "");
}

TEST(ViewSwitchTest, TheFourViewsCycleAsTheTableSays) {
    LevelRig rig;
    rig.StartSwitcher();
    // This rig has no radar frames in its canvases, so the views' fixed rectangles apply.
    const ViewportRect corner{0.835f, 0.54f, 0.14f, 0.25f};
    // Centred across the screen: 0.43 + 0.14 / 2 = 0.5. It has the corner's size, so only the
    // position tells the two apart.
    const ViewportRect strip{0.43f, 0.04f, 0.14f, 0.25f};
    // The first four rows are one full cycle. The last two go into the cabin and straight back to
    // view 0, so what the cabin view hides must return without passing through views 2 and 3.
    const ViewRow rows[] = {
        {1, false, true, false, true, strip, false, false, false},
        {2, true, false, false, false, corner, true, true, true},
        {3, false, false, true, false, corner, true, true, true},
        {0, true, false, false, false, corner, true, true, true},
        {1, false, true, false, true, strip, false, false, false},
        {0, true, false, false, false, corner, true, true, true},
    };
    for (const ViewRow& row : rows) {
        rig.ShowView(row.view);
        ExpectView(rig, row);
    }
    rig.ShowView(1);
    EXPECT_EQ(rig.cabinCanvas->GetComponent<game::CabinCanvasManager>()->cabin_cams.get(), rig.cabinCam)
        << "the cabin canvas knows its camera once it is shown";
    EXPECT_EQ(camtest::ProblemsText(), "");
}

TEST(ViewSwitchTest, AnIndexOutsideTheFourViewsChangesNoCamera) {
    LevelRig rig;
    rig.StartSwitcher();
    // Starting from the cabin view makes the checks telling: there the foam is off and the HUD
    // hidden, so foam that is on afterwards can only come from index 7.
    rig.ShowView(1);
    rig.ShowView(7);
    EXPECT_TRUE(rig.cabinCam->activeSelf());
    EXPECT_TRUE(rig.cabinCanvas->activeSelf());
    EXPECT_FALSE(rig.hudPanel->activeSelf());
    EXPECT_TRUE(rig.foam->rendererEnabled) << "the foam follows any index but 1";
}

TEST(ViewSwitchTest, SwitchingWithFullThrottleShowsItOnBothLeversAndKeepsIt) {
    LevelRig rig;
    rig.StartSwitcher();
    int notified = 0;
    // Counts handler calls on both levers; a switch that set a value with notification would raise
    // the count.
    rig.mainThrottle->AddValueListener([&notified](float) { ++notified; });
    rig.lever->AddValueListener([&notified](float) { ++notified; });
    // Sets the axis directly and leaves the levers alone, so they must be brought into step by the
    // switch. Axis 1 belongs to lever value 1, as axis 0 belongs to 0.5 in the stop button's test.
    rig.s.engine.input().Axes().Set("Vertical", 1);
    for (int view : {1, 2, 3, 0}) {
        SCOPED_TRACE("view " + std::to_string(view));
        rig.ShowView(view);
        EXPECT_FLOAT_EQ(rig.mainThrottle->value, 1) << "main lever at the top";
        EXPECT_FLOAT_EQ(rig.lever->value, 1) << "cabin lever at the top";
        EXPECT_FLOAT_EQ(rig.Throttle(), 1) << "showing the throttle must not write it";
    }
    EXPECT_EQ(notified, 0) << "the levers show the throttle without telling their handlers";
}

TEST(ViewSwitchTest, TheCabinStopReplacesItsSceneWiringAndCentresEveryLever) {
    LevelRig rig;
    GameObject* stopMarker = rig.World().Create("StopMarker");
    GameObject* hornMarker = rig.World().Create("HornMarker");
    // Each handler would deactivate its marker, so a marker's active state shows whether the scene
    // wiring ran. They are added before the switcher starts, as wiring that came with the scene
    // would be.
    rig.stop->onClick.push_back({stopMarker, "GameObject", "SetActive", "false", true});
    rig.horn->onClick.push_back({hornMarker, "GameObject", "SetActive", "false", true});
    rig.StartSwitcher();
    rig.ShowView(1);
    // Gives the stop something to undo: full throttle on the axis and the lever at its top, the
    // latter set without running its handlers.
    rig.s.engine.input().Axes().Set("Vertical", 1);
    rig.lever->SetValueWithoutNotify(1);

    rig.s.Tap(LevelRig::StopCentre());
    EXPECT_FLOAT_EQ(rig.Throttle(), 0);
    EXPECT_FLOAT_EQ(rig.lever->value, 0.5f);
    EXPECT_FLOAT_EQ(rig.trim->value, 0.5f) << "sliders of the cabin are centred too";
    EXPECT_TRUE(stopMarker->activeSelf()) << "the stop button's scene handlers are switched off";

    rig.s.Tap(LevelRig::HornCentre());
    EXPECT_FALSE(hornMarker->activeSelf()) << "the horn keeps its scene handlers";
}

TEST(ViewSwitchTest, WithTheTutorialTheTopViewEndsItsCameraStepAndTheHudIsLeftAlone) {
    LevelRig rig;
    GameObject* overlay = rig.World().Create("Tutorial");
    // The overlay is inactive before the component is added, and the instance is assigned by hand
    // below, so the test does not lean on the tutorial's own start-up.
    overlay->SetActive(false);
    auto* help = overlay->AddComponent<game::HelpManager>();
    GameObject* cameraHelp = rig.World().Create("CameraHelp");
    help->Camera = cameraHelp;
    game::HelpManager::instance = help;
    rig.StartSwitcher();
    EXPECT_FALSE(rig.radar->gameObject().activeSelf()) << "the tutorial shows the radar at its own step";

    // A value other than 1 makes the reset visible: view 1 must leave 0.1 alone and view 3 must
    // bring it back to 1.
    rig.s.engine.time().timeScale = 0.1f;
    rig.ShowView(1);
    EXPECT_TRUE(rig.hudPanel->activeSelf()) << "the tutorial decides about the HUD";
    EXPECT_FLOAT_EQ(rig.s.engine.time().timeScale, 0.1f);
    EXPECT_TRUE(cameraHelp->activeSelf());

    rig.ShowView(3);
    EXPECT_FLOAT_EQ(rig.s.engine.time().timeScale, 1);
    EXPECT_FALSE(cameraHelp->activeSelf());
    EXPECT_TRUE(rig.topCamera->activeSelf());
    EXPECT_TRUE(rig.hudPanel->activeSelf());
}

TEST(ViewSwitchTest, MissingPiecesAreNamedAndSkipped) {
    LevelRig rig;
    // The canvas still exists but can no longer be found by its name; the top camera is missing in
    // the other way, as an empty field.
    rig.cabinCanvas->SetName("SomethingElse");
    rig.StartSwitcher([](game::CamSwitchManager& m) { m.top_camera = nullptr; });
    const std::string problems = camtest::ProblemsText();
    EXPECT_NE(problems.find("\"CabinCanvas\""), std::string::npos) << problems;
    EXPECT_NE(problems.find("top_camera"), std::string::npos) << problems;

    rig.ShowView(1);
    EXPECT_TRUE(rig.cabinCam->activeSelf()) << "the cameras still switch";
    EXPECT_FALSE(rig.hudPanel->activeSelf());
    // With no top camera to show, leaving the cabin camera is the visible effect of this switch.
    rig.ShowView(3);
    EXPECT_FALSE(rig.cabinCam->activeSelf());

    game::IngameUiManager::instance = nullptr;
    rig.switcher->SwitchCamera();
    rig.s.Frame();
    EXPECT_NE(camtest::ProblemsText().find("IngameUiManager"), std::string::npos);
}

TEST(ViewSwitchTest, TheTopCameraFindsTheSpawnedShipByItsTag) {
    LevelRig rig;
    GameObject* topPos = rig.World().Create("TopPos");
    topPos->transform().SetParent(&rig.ship->transform(), false);
    // Set after parenting, so this is an offset from the ship, 60 up and 10 back along its own
    // axes, and not a place in the world.
    topPos->transform().SetLocalPosition({0, 60, -10});
    auto* follow = rig.topCamera->AddComponent<game::SimpleFollowCamera>();
    follow->anchorName = "TopPos";
    // No switcher runs in this test, so the camera is activated by hand, after the anchor's name
    // is in place.
    rig.topCamera->SetActive(true);
    // The camera need not arrive at once: it gets 180 frames to come within 0.1 of the anchor.
    for (int i = 0; i < 180; ++i) {
        rig.s.Frame();
    }
    // The test never assigns the target, so it must have been looked up.
    EXPECT_EQ(follow->target.get(), rig.ship);
    EXPECT_LT(platform::Vec3::Distance(rig.topCamera->transform().position(), topPos->transform().position()), 0.1f);
}

} // namespace
