// Grouprotater: armed by its parent body being kinematic, set off once by a wheel, locked by
// "Flashend" (the inner circle leaves the group where it stands and turns, Group2 goes), and
// deaf to everything after that.
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "world/Grouprotater.h"
#include "world/SetPieceTestSupport.h"

namespace {

using namespace setpiecetest;
using platform::Vec3;

// Flashend waits 250 m along z from the volume, so its half-metre box touches nothing there until
// FlashendVisits moves it in.
const Vec3 kVolume{0, 0, 50};
const Vec3 kFlashendAway{0, 0, 300};

class SetPieceGrouprotater : public ::testing::Test, public SetPieceScene {
protected:
    // Builds the whole scene for one test. `parentKinematic` chooses whether the rotater starts
    // armed (true) or deaf to the wheels (false); everything else is the same in both cases.
    void Build(bool parentKinematic) {
        Json rotater = {{"type", "Grouprotater"},
                        {"Rotateobject", "Rotateobject"},
                        {"Rotaterparent", "Parent"},
                        {"Axis", "y"},
                        {"Timetofinish", 2},
                        {"Rotvalue", 90},
                        {"Group1", "Group1"},
                        {"Group2", "Group2"},
                        {"Diablecollidergrp", "Blocker"}};
        // The group stands away from the origin and turned by 90 degrees, and the circle sits two
        // levels down, so circleround's world pose differs from its local one. A detach that kept
        // the local values would jump to (1, 0, 0) and fail the position check.
        Json group1 = Plain("Group1", {10, 2, 0}, {0, 90, 0});
        Json circleround = {{"name", "circleround"}, {"position", {1, 0, 0}}, {"rotation", {0, 0, 30}}};
        Json circle = {{"name", "Circle"}, {"position", {0, 1, 3}}, {"children", Json::array({circleround})}};
        group1["children"] = Json::array({circle});
        Json parent = Plain("Parent", {30, 0, 0});
        parent["components"] = {
            {{"type", "Rigidbody"}, {"isKinematic", parentKinematic}, {"useGravity", false}},
            {{"type", "BoxCollider"}, {"size", {1, 1, 1}}}};
        Json blocker = Plain("Blocker", {40, 0, 0});
        blocker["components"] = {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}};
        // The end marker: a small body that the test brings into the volume.
        Json flashend = Plain("Flashend", kFlashendAway);
        // Kinematic and without gravity, the marker stays where SetPosition puts it.
        flashend["components"] = {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                  {{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}}};
        Load({Volume("Rotater", kVolume, rotater, 2), Plain("Rotateobject", {20, 0, 0}), group1,
              Plain("Group2", {50, 0, 0}), parent, blocker, flashend});
    }
    platform::Rigidbody& ParentBody() { return *Find("Parent")->GetComponent<platform::Rigidbody>(); }
    bool BlockerCollides() { return Find("Blocker")->GetComponent<platform::Collider>()->enabled(); }
    float Turn() { return Folded(Euler("Rotateobject").y); }
    // Each move gets a frame of its own. Without the frame in between, the second SetPosition
    // would overwrite the first and the marker would never be seen inside the volume.
    void FlashendVisits() {
        Find("Flashend")->transform().SetPosition(kVolume);
        engine.Frame(kPlaceFrame);
        Find("Flashend")->transform().SetPosition(kFlashendAway);
        engine.Frame(kPlaceFrame);
    }
};

TEST_F(SetPieceGrouprotater, TheFirstWheelTurnsTheGroupHandsTheBodyToPhysicsAndDisarms) {
    Build(true);
    auto* rotater = Find("Rotater")->GetComponent<game::Grouprotater>();
    ASSERT_NE(rotater->childcircle.get(), nullptr) << "the first frame finds Group1/Circle/circleround";
    EXPECT_EQ(rotater->childcircle->name(), "circleround");

    PartOver("front wheel", kVolume);
    EXPECT_FALSE(ParentBody().isKinematic) << "the wheel hands the parent body to physics";
    EXPECT_FALSE(BlockerCollides()) << "the wheel switches Diablecollidergrp's collider off";
    Seconds(1);
    // easeInExpo has covered about 1/32 of the way at half time, here some 2.8 of 90 degrees,
    // which is well below the limit of 9. A linear turn would already read 45.
    EXPECT_LT(Turn(), 0.1f * 90) << "easeInExpo: hardly turned halfway through, got " << Turn();
    Seconds(1.1);
    EXPECT_NEAR(Turn(), 90, 0.05f);

    // Disarmed: the rear wheel, then the front again, leave a turned-back object alone.
    VehicleAway();
    // Put back to 0 by hand, so that another turn would show as 90 instead of hiding behind the
    // angle already reached.
    Find("Rotateobject")->transform().SetEulerAngles({0, 0, 0});
    PartOver("rear wheel", kVolume);
    VehicleAway();
    PartOver("front wheel", kVolume);
    // Longer than Timetofinish's 2 s, so a turn started by either wheel would have ended by the
    // check.
    Seconds(2.2);
    EXPECT_NEAR(Turn(), 0, 0.01f) << "a non-kinematic parent ignores the wheels";
}

TEST_F(SetPieceGrouprotater, TheRearWheelArmsItTooButTheHullAloneDoesNot) {
    Build(true);
    PlaceVehicle(kVolume + Vec3{0, 0, 0}); // hull over the volume, both wheels 2.5 m away
    Seconds(0.5);
    // The flag shows a firing at once. The angle would say little here: a quarter of the way
    // through the 2 s easeInExpo it has come only about half a degree.
    EXPECT_TRUE(ParentBody().isKinematic) << "the hull is no wheel";
    VehicleAway();
    PartOver("rear wheel", kVolume);
    EXPECT_FALSE(ParentBody().isKinematic);
    Seconds(2.2);
    EXPECT_NEAR(Turn(), 90, 0.05f);
}

// Only the parent's isKinematic differs from the first test, so it alone decides that the same
// wheel has no effect on the object or the blocker.
TEST_F(SetPieceGrouprotater, AParentAlreadyUnderPhysicsIgnoresTheWheels) {
    Build(false);
    PartOver("front wheel", kVolume);
    Seconds(2.2);
    EXPECT_NEAR(Turn(), 0, 0.01f);
    EXPECT_TRUE(BlockerCollides());
}

TEST_F(SetPieceGrouprotater, FlashendLocksTheGroupDetachesTheCircleAndIgnoresEverythingAfter) {
    Build(true);
    PartOver("front wheel", kVolume);
    VehicleAway();
    Seconds(2.2); // the group's turn is over
    // The pointer is taken while the circle still hangs in the group; once it is detached, this
    // path no longer leads to it.
    platform::GameObject* circle = Find("Group1/Circle/circleround");
    // The pose just before the visit is the reference for the checks below, so it must be read
    // before FlashendVisits.
    const Vec3 where = circle->transform().position();
    const Vec3 turned = circle->transform().eulerAngles();

    FlashendVisits();
    EXPECT_TRUE(ParentBody().isKinematic) << "Flashend hands the parent body back";
    EXPECT_FALSE(Find("Rotater")->GetComponent<platform::Collider>()->enabled())
        << "its own volume switches off";
    EXPECT_EQ(circle->transform().parent(), nullptr) << "the circle leaves the group";
    EXPECT_TRUE(Near(circle->transform().position(), where, 1e-3f))
        << "detached where it stood: expected " << Text(where) << ", got "
        << Text(circle->transform().position());
    // Group2 is switched off, not destroyed: FindPath still returns it, and SetActive(true) can
    // bring it back further down.
    EXPECT_FALSE(engine.world().FindPath("Group2")->activeSelf()) << "Group2 goes";
    EXPECT_TRUE(SameAngles(circle->transform().eulerAngles(), turned, 1.0f)) << "easeInExpo starts slowly";
    Seconds(1.05);
    // Both sides are folded, so 330 and -30 count as the same angle. The circle has no parent by
    // now, so its local angles are also its world angles.
    EXPECT_NEAR(Folded(circle->transform().localEulerAngles().x), Folded(330), 0.05f);
    EXPECT_TRUE(Near(circle->transform().position(), where, 1e-3f));

    // After Flashend nothing reaches it: a second Flashend, then a wheel with the parent
    // under physics again.
    engine.world().FindPath("Group2")->SetActive(true);
    // With Group2 shown again and the parent released, both effects of a Flashend are undone, so a
    // second one that was heard would be visible in either.
    ParentBody().isKinematic = false;
    FlashendVisits();
    EXPECT_TRUE(engine.world().FindPath("Group2")->activeSelf()) << "a second Flashend is ignored";
    EXPECT_FALSE(ParentBody().isKinematic);
    // Kinematic is the state in which a wheel fires in the first test, so what keeps this wheel
    // from turning the object is the earlier Flashend and not a disarmed parent.
    ParentBody().isKinematic = true;
    Find("Rotateobject")->transform().SetEulerAngles({0, 0, 0});
    PartOver("front wheel", kVolume);
    Seconds(2.2);
    EXPECT_NEAR(Turn(), 0, 0.01f) << "a wheel after Flashend is ignored";
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

} // namespace
