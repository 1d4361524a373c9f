// The set pieces that the wheels set off by name: Moveto (either wheel), Rotateto (the front
// wheel) and enabellift (either wheel, starting the lift's Loopmove); the hull alone, tagged
// "Player", sets off none of them.
#include <ostream>

#include "world/Loopmove.h"
#include "world/SetPieceTestSupport.h"

namespace {

using namespace setpiecetest;
using platform::Vec3;

// The first of three volumes, which stand 20 m apart along x, so that a wheel brought over one is
// clear of the others.
const Vec3 kVolume{0, 0, 50};

// One row of the table: the part that is brought and which of the three set pieces must answer it.
struct WheelCase {
    const char* label;
    const char* part; // what is brought over the volume: a wheel, or "" for the hull alone
    bool moveto, rotateto, lift;
};
// GoogleTest finds this by its name and prints the label for a failing case instead of the
// struct's raw bytes.
void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.label;
}

class SetPieceWheels : public ::testing::TestWithParam<WheelCase>, public SetPieceScene {
protected:
    // Runs before each case, so every part meets a fresh scene with the slab at y 2, the lever
    // upright and the lift at rest.
    void SetUp() override {
        Json lift = Plain("Lift", {0, 0, 0});
        lift["components"] = {{{"type", "Loopmove"}, {"waypoints", {"Stop0", "Stop1"}}, {"loop", true}}};
        Load({Volume("Slider", kVolume,
                     {{"type", "Moveto"},
                      {"Moveobj", "Slab"},
                      {"Moveaxis", "y"},
                      {"Timetofinish", 2},
                      {"Movevalue", 12}}),
              Volume("Tipper", kVolume + Vec3{20, 0, 0},
                     {{"type", "Rotateto"},
                      {"Objecttorotate", "Lever"},
                      {"Rotatevalue", -60},
                      {"Rotateaxis", "x"}}),
              Volume("LiftCall", kVolume + Vec3{40, 0, 0}, {{"type", "enabellift"}, {"Liftbase", "Lift"}}),
              Plain("Slab", {5, 2, 9}), Plain("Lever", {7, 0, 0}), lift, Plain("Stop0", {0, 0, 0}),
              Plain("Stop1", {0, 10, 0})});
    }
    // An empty part puts the vehicle itself over the volume; otherwise the named wheel is brought
    // there.
    void Over(Vec3 volume) {
        const std::string part = GetParam().part;
        if (part.empty()) {
            PlaceVehicle(volume);
        } else {
            PartOver(part, volume);
        }
    }
    game::Loopmove& Mover() { return *Find("Lift")->GetComponent<game::Loopmove>(); }
};

TEST_P(SetPieceWheels, EachSetPieceAnswersItsOwnParts) {
    const WheelCase& c = GetParam();
    // Checked before anything is placed, since the last check proves a start only if the mover was
    // off until then.
    EXPECT_FALSE(Mover().enabled()) << "the lift holds still from its first frame";

    Over(kVolume);
    Seconds(1);
    const float midway = Position("Slab").y;
    Seconds(1.1);
    if (c.moveto) {
        // The limit is y 3. easeInExpo has done about 1/32 of the 10 m at half time, so the slab
        // is near 2.3, where a linear move would be at 7.
        EXPECT_LT(midway, 2 + 0.1f * 10) << "easeInExpo: hardly moved halfway through, got y " << midway;
        // Movevalue is the height to reach, not a distance: from y 2 the slab ends at 12 and not
        // at 14, with x and z untouched.
        EXPECT_TRUE(Near(Position("Slab"), {5, 12, 9}))
            << "expected the slab raised to y 12 only, got " << Text(Position("Slab"));
    } else {
        EXPECT_TRUE(Near(Position("Slab"), {5, 2, 9})) << "the slab moved: " << Text(Position("Slab"));
    }

    Over(kVolume + Vec3{20, 0, 0});
    Seconds(0.55);
    const float tipped = Folded(Euler("Lever").x);
    // One check serves both outcomes: the front wheel must tip the lever to -60, and the other
    // parts must leave it at 0.
    EXPECT_NEAR(tipped, c.rotateto ? -60 : 0, 0.05f) << "the lever after Timetofall's 0.5 s";

    Over(kVolume + Vec3{40, 0, 0});
    // No time is run after Over, so the lift must be switched on within the frames that bring the
    // part there.
    EXPECT_EQ(Mover().enabled(), c.lift) << "the lift's Loopmove";
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

INSTANTIATE_TEST_SUITE_P(Parts, SetPieceWheels,
                         ::testing::Values(WheelCase{"FrontWheel", "front wheel", true, true, true},
                                           WheelCase{"RearWheel", "rear wheel", true, false, true},
                                           WheelCase{"HullAlone", "", false, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SetPieceRotateto, TheEasingNamedInTheDataIsUsed) {
    SetPieceScene scene;
    scene.Load({Volume("Tipper", {0, 0, 50},
                       {{"type", "Rotateto"},
                        {"Objecttorotate", "Lever"},
                        {"Rotatevalue", 80},
                        {"Rotateaxis", "z"},
                        {"Timetofall", 1},
                        {"Easetyping", "linear"}}),
                Plain("Lever", {7, 0, 0})});
    scene.PartOver("front wheel", {0, 0, 50});
    // The frame spent in PartOver counts towards the half second, so it is taken off here. Linear
    // easing then gives 40 of 80 degrees, while easeInExpo would give about 2.5, far outside the
    // tolerance.
    scene.Seconds(0.5 - SetPieceScene::kPlaceFrame);
    EXPECT_NEAR(Folded(scene.Euler("Lever").z), 40, 1.5f) << "linear: halfway at half time";
    scene.Seconds(0.6);
    EXPECT_NEAR(Folded(scene.Euler("Lever").z), 80, 0.05f);
}

} // namespace
