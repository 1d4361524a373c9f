// Sensors (triggers riding on a body) against free-standing trigger volumes: the rhythm of
// enter, stay and exit on both sides, removal inside a hook, which object hears what when the
// hull and a part overlap one volume together, and parts of two vehicles never meeting.
#include <algorithm>
#include <string>

#include <ostream>

#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.h"

namespace {

using namespace platform;
using physicstest::ContactLog;

class PhysicsSensorTest : public ::testing::Test, public physicstest::PhysicsScene {
protected:
    // A free-standing trigger cube of 4 m with a log.
    ContactLog* Volume(const std::string& name, Vec3 at = {}) {
        GameObject* o = Make(name, at);
        Box(o, {4, 4, 4}, true);
        return o->AddComponent<ContactLog>();
    }
    // A hull of 1 m sliding along +x at 5 m/s, carrying a 1 m sensor cube `reach` to its side
    // (z), so that the sensor can pass through a volume the hull misses.
    struct Vehicle {
        GameObject* root;
        GameObject* sensor;
        ContactLog* rootLog;
        ContactLog* sensorLog;
    };
    Vehicle Drive(const std::string& name, Vec3 from, float reach, bool kinematic = false) {
        Vehicle v;
        v.root = Make(name, from);
        Box(v.root, {1, 1, 1});
        Rigidbody* rb = Body(v.root, 1, false);
        rb->isKinematic = kinematic;
        if (kinematic) {
            auto* hook = v.root->AddComponent<physicstest::FixedHook>();
            GameObject* root = v.root;
            hook->each = [rb, root] { rb->MovePosition(root->transform().position() + Vec3{0.1f, 0, 0}); };
        } else {
            rb->SetVelocity({5, 0, 0});
        }
        v.sensor = Make(name + " part");
        v.sensor->transform().SetParent(&v.root->transform(), false);
        v.sensor->transform().SetLocalPosition({0, 0, reach});
        Box(v.sensor, {1, 1, 1}, true);
        v.rootLog = v.root->AddComponent<ContactLog>();
        v.sensorLog = v.sensor->AddComponent<ContactLog>();
        return v;
    }
    static int First(const ContactLog& log, const std::string& line) {
        auto it = std::find(log.lines.begin(), log.lines.end(), line);
        return it == log.lines.end() ? -1 : static_cast<int>(it - log.lines.begin());
    }
};

struct SensorPassCase {
    const char* label;
    bool kinematic;
};
void PrintTo(const SensorPassCase& c, std::ostream* os) {
    *os << c.label;
}

class PhysicsSensorPassTest : public PhysicsSensorTest,
                              public ::testing::WithParamInterface<SensorPassCase> {};

TEST_P(PhysicsSensorPassTest, ASensorPassingAVolumeEntersStaysAndExitsOnBothSides) {
    ContactLog* gate = Volume("Gate");
    Vehicle car = Drive("Car", {-4, 0, -5}, 5); // the hull passes 5 m beside the gate
    Steps(100);                                 // 10 m at 5 m/s: in and out again

    ASSERT_EQ(gate->Count("TriggerEnter:Car part"), 1) << "gate heard: " << gate->lines.size() << " hooks";
    EXPECT_EQ(gate->Count("TriggerExit:Car part"), 1);
    EXPECT_GT(gate->Count("TriggerStay:Car part"), 10);
    EXPECT_EQ(gate->lines.front(), "TriggerEnter:Car part");
    EXPECT_EQ(gate->lines.back(), "TriggerExit:Car part");
    EXPECT_EQ(gate->Count("TriggerEnter:Car"), 0) << "the hull passed beside the gate";

    EXPECT_EQ(car.sensorLog->lines.front(), "TriggerEnter:Gate");
    EXPECT_EQ(car.sensorLog->lines.back(), "TriggerExit:Gate");
    EXPECT_EQ(car.sensorLog->Count("TriggerStay:Gate"), gate->Count("TriggerStay:Car part"));
    EXPECT_TRUE(car.rootLog->lines.empty())
        << "expected the body's object to hear nothing of its part, got " << car.rootLog->lines.front();
}

INSTANTIATE_TEST_SUITE_P(Bodies, PhysicsSensorPassTest,
                         ::testing::Values(SensorPassCase{"dynamic", false},
                                           SensorPassCase{"kinematic", true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PhysicsSensorTest, HullAndPartInOneVolumeAreEachHeardOnceWhereTheyBelong) {
    ContactLog* medal = Volume("Medal", {6, 0, 0});
    Vehicle ship = Drive("Ship", {0, 0, 0}, 1.2f); // hull and part enter within a step or so
    Steps(110);

    EXPECT_EQ(medal->Count("TriggerEnter:Ship"), 1) << "the hull enters the volume";
    EXPECT_EQ(medal->Count("TriggerEnter:Ship part"), 1) << "the part enters the volume";
    EXPECT_EQ(ship.rootLog->Count("TriggerEnter:Medal"), 1) << "the body's object hears its hull only";
    EXPECT_EQ(ship.sensorLog->Count("TriggerEnter:Medal"), 1) << "the part hears itself only";
    EXPECT_EQ(ship.rootLog->Count("TriggerExit:Medal"), 1);
    EXPECT_EQ(ship.sensorLog->Count("TriggerExit:Medal"), 1);
    EXPECT_EQ(ship.rootLog->Count("TriggerStay:Medal"), medal->Count("TriggerStay:Ship"));
}

TEST_F(PhysicsSensorTest, AVolumeThatRemovesThePartInsideItsHookHearsNoMoreOfIt) {
    ContactLog* pickup = Volume("Pickup");
    Vehicle car = Drive("Car", {-4, 0, 0}, 0); // the part sits inside the hull: both enter together
    int heardByPart = 0;                       // counted outside the part, which goes at the frame's end
    car.sensorLog->react = [&heardByPart](const std::string&, Collider*) { ++heardByPart; };
    pickup->react = [](const std::string& hook, Collider* other) {
        if (hook == "TriggerEnter" && other && other->gameObject().name() == "Car part") {
            DestroyImmediate(&other->gameObject());
        }
    };
    Steps(100);
    EXPECT_EQ(pickup->Count("TriggerEnter:Car part"), 1);
    EXPECT_EQ(pickup->Count("TriggerStay:Car part"), 0);
    EXPECT_EQ(pickup->Count("TriggerExit:Car part"), 0) << "a removed part's pair is dropped, not exited";
    EXPECT_EQ(heardByPart, 0) << "the removed part must not hear the enter it was removed in";
    EXPECT_EQ(pickup->Count("TriggerEnter:Car"), 1) << "the hull is unaffected";
    EXPECT_EQ(pickup->Count("TriggerExit:Car"), 1);
    EXPECT_EQ(car.rootLog->Count("TriggerExit:Pickup"), 1);
}

TEST_F(PhysicsSensorTest, APartThatRemovesTheVolumeInsideItsHookIsSafe) {
    Volume("Gate");
    Vehicle car = Drive("Car", {-4, 0, -5}, 5);
    car.sensorLog->react = [](const std::string& hook, Collider* other) {
        if (hook == "TriggerEnter" && other) {
            DestroyImmediate(&other->gameObject());
        }
    };
    Steps(100);
    EXPECT_EQ(car.sensorLog->lines.size(), 1u)
        << "expected the enter alone, got " << car.sensorLog->lines.size();
}

TEST_F(PhysicsSensorTest, PartsOfTwoVehiclesNeverMeet) {
    // Two vehicles pass each other 5 m apart, going opposite ways, their parts on the line
    // halfway between them: the parts cross, nothing else does.
    Vehicle a = Drive("A", {-4, 0, 0}, 2.5f);
    Vehicle b = Drive("B", {4, 0, 5}, -2.5f);
    b.root->GetComponent<Rigidbody>()->SetVelocity({-5, 0, 0});
    Steps(100);
    for (const Vehicle* v : {&a, &b}) {
        EXPECT_TRUE(v->sensorLog->lines.empty() && v->rootLog->lines.empty())
            << v->root->name() << ": expected no hooks, got "
            << (v->sensorLog->lines.empty() ? v->rootLog->lines.size() : v->sensorLog->lines.size());
    }
}

} // namespace
