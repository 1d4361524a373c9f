// RopeJarAnimScript: the endless swing between −Rotatevalue and +Rotatevalue, a leg a `time`,
// and the bob that rests at `movefrom` for one leg before it first heads for `moveto`.
#include <vector>

#include "world/SetPieceTestSupport.h"

namespace {

using namespace setpiecetest;
using platform::Vec3;

struct Sample {
    double at; // game seconds since the first frame
    float value;
};

class SetPieceRopeJar : public ::testing::Test, public SetPieceScene {
protected:
    // Steps to each sample in turn and compares the reading there.
    template <class Read>
    void ExpectTimeline(const std::vector<Sample>& samples, Read read, float tolerance, const char* what) {
        double now = 1.0 / 60; // Load ran the first frame
        for (const Sample& s : samples) {
            Seconds(s.at - now);
            now = s.at;
            EXPECT_NEAR(read(), s.value, tolerance) << what << " at " << s.at << " s";
        }
    }
};

TEST_F(SetPieceRopeJar, SwingsBetweenMinusAndPlusEightyASecondALegWithTheDefaults) {
    Json jar = Plain("Jar", {0, 5, 0});
    jar["components"] = {{{"type", "RopeJarAnimScript"}, {"axis", "z"}}};
    Load(Json::array({jar}));
    auto angle = [this] { return Folded(Euler("Jar").z); };
    ExpectTimeline({{0.5, -40}, {1.0, -80}, {1.5, 0}, {2.0, 80}, {2.5, 0}, {3.0, -80}, {4.0, 80}, {6.0, 80}},
                   angle, 1.5f, "the swing's angle");
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

TEST_F(SetPieceRopeJar, BobRestsAtMoveFromForOneLegBeforeHeadingForMoveTo) {
    Json jar = Plain("Jar", {3, 0, 7});
    jar["components"] = {{{"type", "RopeJarAnimScript"},
                          {"ismoveto", true},
                          {"moveaxis", "y"},
                          {"movefrom", 2},
                          {"moveto", 5},
                          {"movetime", 1}}};
    Load(Json::array({jar}));
    auto height = [this] { return Position("Jar").y; };
    ExpectTimeline(
        {{1.0, 2}, {1.5, 2}, {2.0, 2}, {2.5, 3.5}, {3.0, 5}, {3.5, 3.5}, {4.0, 2}, {5.0, 5}, {6.0, 2}},
        height, 0.05f, "the bob's height");
    EXPECT_FLOAT_EQ(Position("Jar").x, 3) << "only the named axis moves";
    EXPECT_FLOAT_EQ(Position("Jar").z, 7);
}

TEST_F(SetPieceRopeJar, AnAxisThatIsNoAxisIsLoggedAndNothingMoves) {
    Json jar = Plain("Jar", {0, 5, 0});
    jar["components"] = {{{"type", "RopeJarAnimScript"}, {"axis", "sideways"}}};
    Load(Json::array({jar}));
    const std::string problems = enginetest::TakeProblemsText();
    EXPECT_NE(problems.find("sideways"), std::string::npos)
        << "expected a warning naming the axis, got: " << problems;
    Seconds(1.5);
    EXPECT_TRUE(SameAngles(Euler("Jar"), {}));
}

} // namespace
