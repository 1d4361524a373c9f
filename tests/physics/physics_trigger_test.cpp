// Trigger volumes: the order of enter, stay and exit as bodies pass, removal inside a hook,
// and which pairs never report.
#include <algorithm>

#include <gtest/gtest.h>

#include "physics/PhysicsTestSupport.h"

namespace {

using namespace platform;
using physicstest::ContactLog;

class PhysicsTriggerTest : public ::testing::Test, public physicstest::PhysicsScene {
protected:
    // A trigger cube of 4 m at the origin with a log.
    ContactLog* Gate() {
        GameObject* gate = Make("Gate");
        Box(gate, {4, 4, 4}, true);
        return gate->AddComponent<ContactLog>();
    }
    // A ball sliding along +x at 5 m/s without gravity.
    GameObject* Runner(const std::string& name, float x) {
        GameObject* o = Make(name, {x, 0, 0});
        Sphere(o, 0.5f);
        Body(o, 1, false)->SetVelocity({5, 0, 0});
        o->AddComponent<ContactLog>();
        return o;
    }
    static int First(const ContactLog& log, const std::string& line) {
        auto it = std::find(log.lines.begin(), log.lines.end(), line);
        return it == log.lines.end() ? -1 : static_cast<int>(it - log.lines.begin());
    }
};

TEST_F(PhysicsTriggerTest, EnterStayExitInOrderForTwoBodies) {
    ContactLog* gate = Gate();
    GameObject* a = Runner("A", -3);
    GameObject* b = Runner("B", -6);
    Steps(120);

    for (const char* name : {"A", "B"}) {
        EXPECT_EQ(gate->Count(std::string("TriggerEnter:") + name), 1) << name;
        EXPECT_EQ(gate->Count(std::string("TriggerExit:") + name), 1) << name;
        EXPECT_GT(gate->Count(std::string("TriggerStay:") + name), 10) << name;
    }
    const int enterA = First(*gate, "TriggerEnter:A"), enterB = First(*gate, "TriggerEnter:B");
    const int exitA = First(*gate, "TriggerExit:A"), exitB = First(*gate, "TriggerExit:B");
    EXPECT_LT(enterA, enterB);
    EXPECT_LT(enterB, exitA) << "both are inside together for a while";
    EXPECT_LT(exitA, exitB);
    EXPECT_LT(First(*gate, "TriggerStay:A"), enterB);
    // In the step B enters, A (made first, so the lower handle) is reported first.
    EXPECT_EQ(gate->lines.at(enterB - 1), "TriggerStay:A");
    // Between its enter and its exit a body only stays.
    for (int i = enterA + 1; i < exitA; ++i) {
        EXPECT_NE(gate->lines[i], "TriggerEnter:A");
    }
    // The bodies hear the gate too, with the same rhythm.
    auto* logA = a->GetComponent<ContactLog>();
    EXPECT_EQ(logA->Count("TriggerEnter:Gate"), 1);
    EXPECT_EQ(logA->Count("TriggerExit:Gate"), 1);
    EXPECT_EQ(logA->lines.front(), "TriggerEnter:Gate");
    EXPECT_EQ(logA->lines.back(), "TriggerExit:Gate");
    EXPECT_EQ(b->GetComponent<ContactLog>()->Count("TriggerStay:Gate"), gate->Count("TriggerStay:B"));
}

TEST_F(PhysicsTriggerTest, ABodyRemovedInsideAHookIsNeverCalledAgain) {
    ContactLog* gate = Gate();
    GameObject* a = Runner("A", -3);
    GameObject* b = Runner("B", -6);
    int heardByA = 0; // counted outside A, whose memory goes at the end of the frame
    a->GetComponent<ContactLog>()->react = [&heardByA](const std::string&, Collider*) { ++heardByA; };
    gate->react = [&](const std::string& hook, Collider* other) {
        if (hook == "TriggerEnter" && other && other->gameObject().name() == "A") {
            DestroyImmediate(&other->gameObject()); // picked up
        }
    };
    Steps(120);
    EXPECT_EQ(gate->Count("TriggerEnter:A"), 1);
    EXPECT_EQ(gate->Count("TriggerStay:A"), 0);
    EXPECT_EQ(gate->Count("TriggerExit:A"), 0) << "a removed body's pair is dropped, not exited";
    EXPECT_EQ(heardByA, 0) << "the removed body must not hear the enter it was removed in, nor later hooks";
    EXPECT_EQ(gate->Count("TriggerEnter:B"), 1) << "the other body is unaffected";
    EXPECT_EQ(gate->Count("TriggerExit:B"), 1);
    EXPECT_GT(b->GetComponent<ContactLog>()->Count("TriggerStay:Gate"), 10);
}

TEST_F(PhysicsTriggerTest, DisablingTheTriggerInsideItsOwnHookIsSafe) {
    ContactLog* gate = Gate();
    Runner("A", -3);
    auto* box = gate->GetComponent<BoxCollider>();
    gate->react = [box](const std::string& hook, Collider*) {
        if (hook == "TriggerEnter") {
            box->SetEnabled(false);
        }
    };
    Steps(40);
    EXPECT_EQ(gate->lines.size(), 1u);
    box->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(gate->Count("TriggerEnter:A"), 2) << "enabled again, the overlap is new";
}

TEST_F(PhysicsTriggerTest, FreeTriggersIgnoreEachOtherSensorsIgnoreStaticSceneryAndTheirOwnBody) {
    ContactLog* gate = Gate();
    GameObject* other = Make("OtherTrigger", {1, 0, 0});
    Box(other, {2, 2, 2}, true);
    GameObject* rock = Make("Rock", {-1, 0, 0});
    Box(rock, {2, 2, 2});
    // A body carrying a sensor on a child: the sensor overlaps its own hull.
    GameObject* ship = Make("Ship", {20, 0, 0});
    Box(ship, {2, 1, 4});
    Body(ship, 1, false);
    GameObject* sensor = Make("Sensor");
    sensor->transform().SetParent(&ship->transform(), false);
    Box(sensor, {3, 1, 1}, true); // reaches past the hull's bow
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    Steps(10);
    EXPECT_TRUE(gate->lines.empty()) << "first hook: " << (gate->lines.empty() ? "" : gate->lines[0]);
    EXPECT_TRUE(sensorLog->lines.empty());

    // The sensor rides with the ship into the gate: that one it reports.
    ship->GetComponent<Rigidbody>()->SetVelocity({-10, 0, 0});
    Steps(120);
    EXPECT_EQ(sensorLog->Count("TriggerEnter:Gate"), 1) << "a sensor meets free-standing triggers";
    EXPECT_EQ(gate->Count("TriggerEnter:Sensor"), 1);
    EXPECT_EQ(gate->Count("TriggerEnter:Ship"), 1) << "the ship's hull enters the gate";
    EXPECT_EQ(gate->Count("TriggerEnter:OtherTrigger"), 0) << "free-standing triggers never meet";
    EXPECT_EQ(sensorLog->Count("TriggerEnter:Rock"), 0) << "triggers never meet static scenery";
    EXPECT_LT(ship->transform().position().x, 1.2f) << "the hull itself stopped at the rock";
    EXPECT_EQ(sensor->GetComponent<Collider>()->attachedRigidbody(), ship->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTriggerTest, ATriggerOnABodyReportsTheBodiesItSweeps) {
    GameObject* ship = Make("Ship", {-10, 0, 0});
    Box(ship, {1, 1, 1});
    Body(ship, 1, false)->SetVelocity({10, 0, 0});
    GameObject* net = Make("Net");
    net->transform().SetParent(&ship->transform(), false);
    net->transform().SetLocalPosition({1.5f, 0, 0});
    Box(net, {1, 3, 3}, true);
    auto* netLog = net->AddComponent<ContactLog>();
    auto* shipLog = ship->AddComponent<ContactLog>();
    GameObject* fish = Make("Fish", {0, 0, 0});
    Sphere(fish, 0.3f);
    Body(fish, 1, false);
    Steps(42); // the net reaches the fish at step 39; the hull would at step 46
    EXPECT_EQ(netLog->Count("TriggerEnter:Fish"), 1);
    EXPECT_EQ(shipLog->Count("TriggerEnter:Fish"), 0) << "a sensor's hooks go to its own object only";
}

} // namespace
