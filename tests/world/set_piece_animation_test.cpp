// The Animation set pieces, set off by the part tagged "Frontwheel": a table of each one's
// objects and where they must end up, how fast they get there, that nothing else sets them off,
// and that a second entry sends them to the same absolute targets again. Then the objects found
// by name and hidden or shown, and Animation5's staggered start.
#include <algorithm>
#include <optional>
#include <vector>

#include <ostream>

#include "world/SetPieceTestSupport.h"

namespace {

using namespace setpiecetest;
using platform::Vec3;

// Loads a scene with one trigger volume here and plain objects around it, then moves vehicle parts
// over the volume and checks where the objects are or whether they show. Two tables drive the
// parameterised tests: one of objects that travel, one of objects that are hidden or shown. Each
// follows the same course: the rear wheel must change nothing, the front wheel sets the piece off,
// and after the vehicle has left a second entry must give the same result. Waits are relative, so
// a test that samples several moments keeps count of the time already spent since the entry.
const Vec3 kVolume{0, 0, 50};

// One object a set piece moves: where it starts, and where it is once the set piece is done.
struct Goal {
    const char* object;
    Vec3 start;
    // An empty position or euler is not compared, so a row that only turns its object leaves
    // position out. A row that sets halfway must have a position different from its start, because
    // the share of the way is measured against that distance.
    std::optional<Vec3> position;
    std::optional<Vec3> euler;
    float seconds;      // from the entry until it is there, delay included
    float halfway = -1; // its share of the way at half its tween's time (-1: not checked)
    float delay = 0;
};

struct AnimationCase {
    const char* label;
    Json component;
    std::vector<Goal> goals;
};
// GoogleTest finds this overload by argument lookup and prints the label in failure messages
// instead of the raw bytes of the case.
void PrintTo(const AnimationCase& c, std::ostream* os) {
    *os << c.label;
}

constexpr float kEaseOutExpoHalf = 0.96875f; // 1 − 2^−5
constexpr float kLinearHalf = 0.5f;

// Goal rows read: object, start, position, euler, seconds, halfway, delay. For cubemove, 3 s with
// a delay of 1 s leaves a 2 s tween, sampled at 1 + 2 / 2 = 2 s. Animation3 gets no object names
// in its component, so it has to find its two objects itself.
std::vector<AnimationCase> Cases() {
    return {
        {"Animation2",
         {{"type", "Animation2"}, {"curveleft2", "curveleft2"}, {"curverot", "curverot"}},
         {{"curveleft2", {60, 50, 0}, Vec3{67.234f, 61.29729f, -4.735123f}, {}, 2, kEaseOutExpoHalf},
          {"curverot", {80, 40, 30}, Vec3{90.61884f, 51.54366f, 43.32632f}, {}, 2, kLinearHalf}}},
        {"Animation2_3",
         {{"type", "Animation2_3"}, {"curveanim", "curveanim"}},
         {{"curveanim", {0, 80, 0}, Vec3{9.047461f, 85.91605f, -4.786154f}, {}, 1, kEaseOutExpoHalf}}},
        {"Animation3",
         {{"type", "Animation3"}},
         {{"curveRight2", {60, 100, 0}, Vec3{69.98221f, 115.0199f, -5.111698f}, {}, 1, kLinearHalf},
          {"curveRot",
           {80, 40, 0},
           Vec3{91.03265f, 47.7346f, -4.831588f},
           Vec3{300, 270, 90},
           0.5f,
           kLinearHalf}}},
        {"Animation4",
         {{"type", "Animation4"}, {"cubemove", "cubemove"}},
         {{"cubemove", {100, 60, 0}, Vec3{112.2627f, 60.71103f, -4.770049f}, {}, 3, kLinearHalf, 1}}},
        {"Animation6",
         {{"type", "Animation6"},
          {"rotateplanks", "rotateplanks"},
          {"platform1_1", "platform1_1"},
          {"platform1_2", "platform1_2"},
          {"rotateplanks2", "rotateplanks2"},
          {"platform2_1", "platform2_1"},
          {"platform2_2", "platform2_2"}},
         {{"rotateplanks", {0, 0, 0}, {}, Vec3{0, 0, 120}, 1.5f},
          {"platform1_1", {-70, 90, 0}, Vec3{-74.77985f, 93.3774f, -4.252806f}, {}, 2, kEaseOutExpoHalf, 1},
          {"platform1_2", {-70, 90, 0}, Vec3{-74.77985f, 93.3774f, -5.790123f}, {}, 2, kEaseOutExpoHalf, 1},
          {"rotateplanks2", {0, 0, 0}, {}, Vec3{0, 0, 120}, 3, -1, 1},
          {"platform2_1", {-60, 90, 0}, Vec3{-65, 95, -4.252806f}, {}, 2, kEaseOutExpoHalf, 1},
          {"platform2_2", {-60, 90, 0}, Vec3{-65, 95, -5.790123f}, {}, 2, kEaseOutExpoHalf, 1}}},
    };
}

class SetPieceAnimation : public ::testing::TestWithParam<AnimationCase>, public SetPieceScene {
protected:
    void SetUp() override {
        Json objects = Json::array({Volume("Trigger", kVolume, GetParam().component)});
        for (const Goal& g : GetParam().goals) {
            objects.push_back(Plain(g.object, g.start));
        }
        Load(objects);
    }
    // Each row's seconds already include its delay, so the largest is when the whole piece is
    // done: 3 s for Animation6, because of rotateplanks2.
    float Longest() const {
        float longest = 0;
        for (const Goal& g : GetParam().goals) {
            longest = std::max(longest, g.seconds);
        }
        return longest;
    }
    void ExpectAtGoals(const std::string& when) {
        for (const Goal& g : GetParam().goals) {
            if (g.position) {
                EXPECT_TRUE(Near(Position(g.object), *g.position))
                    << when << ": expected " << g.object << " at " << Text(*g.position) << ", got "
                    << Text(Position(g.object));
            }
            if (g.euler) {
                EXPECT_TRUE(SameAngles(Euler(g.object), *g.euler))
                    << when << ": expected " << g.object << " turned to " << Text(*g.euler) << ", got "
                    << Text(Euler(g.object));
            }
        }
    }
    // Angles are compared with zero, which relies on the objects being loaded without a rotation.
    void ExpectUnmoved(const std::string& when) {
        for (const Goal& g : GetParam().goals) {
            EXPECT_TRUE(Near(Position(g.object), g.start) && SameAngles(Euler(g.object), {}))
                << when << ": " << g.object << " moved to " << Text(Position(g.object));
        }
    }
};

TEST_P(SetPieceAnimation, TheFrontWheelTagSendsEveryObjectToItsTargetInItsTime) {
    // The hull (tagged "Player") and the untagged rear wheel overlap the volume: nothing moves.
    PartOver("rear wheel", kVolume);
    // Waits out the whole set piece, so that an object with a long delay would also be caught
    // moving.
    Seconds(Longest() + 0.2);
    ExpectUnmoved("after the rear wheel and the hull");
    VehicleAway();

    PartOver("front wheel", kVolume);
    // Halfway through each move tween the easing shows: linear or easeOutExpo.
    std::vector<std::pair<float, const Goal*>> checks;
    for (const Goal& g : GetParam().goals) {
        if (g.halfway >= 0) {
            const float tweenTime = g.seconds - g.delay;
            checks.push_back({g.delay + tweenTime / 2, &g});
        }
    }
    // Time only runs forward, so the samples must be in order. In Animation3 curveRot is listed
    // second but is due first, at 0.25 s against 0.5 s for curveRight2; unsorted, the second wait
    // would be negative.
    std::sort(checks.begin(), checks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double elapsed = kPlaceFrame; // the frame of the entry
    for (const auto& [at, g] : checks) {
        Seconds(at - elapsed);
        elapsed = at;
        const float whole = (*g->position - g->start).Magnitude();
        // Only the distance from the start is compared, not the direction, which the check at the
        // goals covers. The tolerance of 0.03 is far smaller than the gap between linear (0.5) and
        // easeOutExpo (0.96875).
        const float share = (Position(g->object) - g->start).Magnitude() / whole;
        EXPECT_NEAR(share, g->halfway, 0.03f) << g->object << " halfway through its tween";
    }
    Seconds(Longest() + 0.1 - elapsed);
    ExpectAtGoals("once the set piece is done");
    VehicleAway();
    // A second without the vehicle shows that leaving the volume neither reverses nor restarts the
    // move.
    Seconds(1);
    ExpectAtGoals("after the vehicle left");

    // A second entry: the objects are pushed off their places first, and go back to the same
    // absolute targets.
    for (const Goal& g : GetParam().goals) {
        // Without this the objects would still be at their goals, and the check below would pass
        // even if the second entry did nothing.
        Find(g.object)->transform().SetPositionAndRotation(g.start, platform::Quat::Identity());
    }
    PartOver("front wheel", kVolume);
    Seconds(Longest() + 0.1);
    ExpectAtGoals("after the second entry");
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

TEST_P(SetPieceAnimation, DelayedObjectsStayPutUntilTheirDelayIsOver) {
    PartOver("front wheel", kVolume);
    // Just short of the 1 s delays in the table. Rows with a smaller delay are skipped, so a case
    // without a delayed object checks nothing here.
    Seconds(0.9);
    for (const Goal& g : GetParam().goals) {
        if (g.delay >= 1) {
            EXPECT_TRUE(Near(Position(g.object), g.start))
                << g.object << " moved before its delay of " << g.delay << " s: " << Text(Position(g.object));
        }
    }
}

// The labels become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, SetPieceAnimation, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SetPieceAnimation5, PlatformsStartOneAfterAnotherAndKeepTheirDepth) {
    SetPieceScene scene;
    struct Platform {
        const char* name;
        Vec3 start;
        Vec3 goal;
        float delay, seconds;
    };
    // Must stay sorted by delay, with starts more than 0.1 s apart, because the loop below samples
    // 0.05 s before and after each one. Between platform2 and platform3 it waits 1.15 - 0.55 = 0.6
    // s. Start and goal share their z, which is how the depth is checked.
    const Platform platforms[] = {
        {"platform2", {130, 50, -3}, {140, 52.40697f, -3}, 0.5f, 1},
        {"platform3", {130, 50, -4}, {146, 52.13207f, -4}, 1.2f, 2},
        {"platform4", {130, 50, -5}, {152, 51.85661f, -5}, 1.5f, 2},
        {"platform5", {130, 50, -6}, {158, 51.57875f, -6}, 2, 2},
    };
    Json component = {{"type", "Animation5"}};
    Json objects = Json::array();
    for (const Platform& p : platforms) {
        // The component's field and the object it refers to bear the same name, so one string
        // serves for both.
        component[p.name] = p.name;
        objects.push_back(Plain(p.name, p.start));
    }
    objects.push_back(Volume("Trigger", kVolume, component));
    scene.Load(objects);
    scene.PartOver("front wheel", kVolume);

    // Sample just before and just after each start.
    double elapsed = SetPieceScene::kPlaceFrame;
    for (const Platform& p : platforms) {
        scene.Seconds(p.delay - 0.05 - elapsed);
        EXPECT_TRUE(Near(scene.Position(p.name), p.start))
            << p.name << " moved before " << p.delay << " s: " << Text(scene.Position(p.name));
        scene.Seconds(0.1);
        elapsed = p.delay + 0.05;
        // This also demands a quick start: at constant speed platform3 would cover only 16 * 0.05
        // / 2 = 0.4 units by now, too little to pass.
        EXPECT_GT(scene.Position(p.name).x, p.start.x + 0.5f)
            << p.name << " had not set off by " << elapsed << " s";
    }
    // The last platform starts at 2 s and takes 2 s, so all four have arrived by 4.1 s.
    scene.Seconds(4.1 - elapsed);
    for (const Platform& p : platforms) {
        EXPECT_TRUE(Near(scene.Position(p.name), p.goal))
            << "expected " << p.name << " at " << Text(p.goal) << ", got " << Text(scene.Position(p.name));
    }
}

// The set pieces that find their objects by name on the first frame and hide or show them.
struct ToggleCase {
    const char* label;
    const char* type;
    // The three vectors run in parallel: entry i of both state lists belongs to object i, so they
    // need the same length.
    std::vector<const char*> objects;
    std::vector<bool> activeAfterFirstFrame;
    std::vector<bool> activeAfterEntry;
};
void PrintTo(const ToggleCase& c, std::ostream* os) {
    *os << c.label;
}

class SetPieceToggle : public ::testing::TestWithParam<ToggleCase>, public SetPieceScene {};

TEST_P(SetPieceToggle, HidesOnTheFirstFrameAndSwitchesWhenTheFrontWheelEnters) {
    const ToggleCase& c = GetParam();
    Json objects = Json::array({Volume("Trigger", kVolume, {{"type", c.type}})});
    for (const char* name : c.objects) {
        objects.push_back(Plain(name, {10, 0, 0}));
    }
    Load(objects);
    // Room for three objects, the most a row in the table has; a longer row needs a larger array.
    platform::GameObject* objectsByName[3] = {};
    for (size_t i = 0; i < c.objects.size(); ++i) {
        // The pointers are kept for the later checks, so that no further lookup is needed once
        // objects have been hidden. The first state is checked straight after Load, which
        // therefore has to include the first frame.
        objectsByName[i] = engine.world().FindPath(c.objects[i]);
        ASSERT_NE(objectsByName[i], nullptr);
        EXPECT_EQ(objectsByName[i]->activeSelf(), c.activeAfterFirstFrame[i])
            << c.objects[i] << " after the first frame";
    }
    PartOver("rear wheel", kVolume);
    Seconds(0.2);
    for (size_t i = 0; i < c.objects.size(); ++i) {
        EXPECT_EQ(objectsByName[i]->activeSelf(), c.activeAfterFirstFrame[i])
            << c.objects[i] << " after the rear wheel";
    }
    VehicleAway();
    PartOver("front wheel", kVolume);
    // No extra wait here, so the switch must happen within the time PartOver itself runs.
    for (size_t i = 0; i < c.objects.size(); ++i) {
        EXPECT_EQ(objectsByName[i]->activeSelf(), c.activeAfterEntry[i])
            << c.objects[i] << " after the front wheel";
    }
    // The vehicle has to leave first, or the next placing would not count as an entry. A piece
    // that flipped the states instead of setting them would undo itself on the second one.
    VehicleAway();
    PartOver("front wheel", kVolume); // again: the same state
    for (size_t i = 0; i < c.objects.size(); ++i) {
        EXPECT_EQ(objectsByName[i]->activeSelf(), c.activeAfterEntry[i])
            << c.objects[i] << " after a second entry";
    }
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

// Animation8_1 is the mixed row: circleround shows at first and is hidden by the entry that brings
// up the other two. Animation8_3 has nothing to hide on the first frame and hides its object on
// entry.
INSTANTIATE_TEST_SUITE_P(
    Table, SetPieceToggle,
    ::testing::Values(ToggleCase{"Animation8", "Animation8", {"curve2_1"}, {false}, {true}},
                      ToggleCase{"Animation8_1",
                                 "Animation8_1",
                                 {"circleround", "PinkCurve1_2", "circleround2"},
                                 {true, false, false},
                                 {false, true, true}},
                      ToggleCase{"Animation8_2", "Animation8_2", {"ramp"}, {false}, {true}},
                      ToggleCase{"Animation8_3", "Animation8_3", {"platform3_anim"}, {true}, {false}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SetPieceToggleMissing, AMissingNamedObjectIsLoggedAndTheEntryIsHarmless) {
    SetPieceScene scene;
    // Loads the volume alone, without the "ramp" object that Animation8_2 looks for.
    scene.Load(Json::array({Volume("Trigger", kVolume, {{"type", "Animation8_2"}})}));
    const std::string problems = enginetest::TakeProblemsText();
    EXPECT_NE(problems.find("ramp"), std::string::npos)
        << "expected a warning naming \"ramp\", got: " << problems;
    // Nothing is compared after this entry; getting through it and the following frames without a
    // crash is the check.
    scene.PartOver("front wheel", kVolume);
    scene.Seconds(0.2);
}

} // namespace
