// The set pieces that a colliding body sets off by name: Rotateto with Iscollision,
// Falloncollision and Fallbridge. A crate is dropped on each set piece's solid collider; it
// counts by its body's name or by the name of the collider that touched.
#include <ostream>

#include "platform/physics/Rigidbody.h"
#include "world/SetPieceTestSupport.h"

namespace {

using namespace setpiecetest;
using platform::Vec3;

// A dynamic crate that falls from just above `onto` onto a pad there. With `part`, the crate is
// a compound body named "Crate" whose only collider sits on a child named `part`.
Json Crate(const std::string& name, Vec3 onto, const std::string& part = "") {
    Json crate = Plain(part.empty() ? name : "Crate", onto + Vec3{0, 1.5f, 0});
    Json box = {{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}};
    crate["components"] = {{{"type", "Rigidbody"}, {"mass", 1}}};
    if (part.empty()) {
        crate["components"].push_back(box);
    } else {
        crate["children"] = {{{"name", part}, {"components", {box}}}};
    }
    return crate;
}

// A solid pad of 2 m carrying the set piece.
Json Pad(const std::string& name, Vec3 at, Json component) {
    Json pad = Plain(name, at);
    pad["components"] = {{{"type", "BoxCollider"}, {"size", {2, 1, 2}}}, component};
    return pad;
}

struct HitCase {
    const char* label;
    Json component;
    const char* crate;
    const char* part;
    bool fires;
};
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.label;
}

class SetPieceHits : public ::testing::TestWithParam<HitCase>, public SetPieceScene {};

TEST_P(SetPieceHits, ARotatorFiresOnlyForTheNamedBody) {
    const HitCase& c = GetParam();
    Load({Pad("Pad", {0, 0.5f, 0}, c.component), Crate(c.crate, {0, 1, 0}, c.part), Plain("Lever", {5, 0, 0}),
          Plain("Gear", {8, 0, 0})});
    Seconds(2.6);
    const bool turned = !SameAngles(Euler("Lever"), {}, 0.01f);
    EXPECT_EQ(turned, c.fires) << "the lever ended at " << Text(Euler("Lever"));
    if (c.fires && std::string(c.component["type"]) == "Falloncollision") {
        EXPECT_NEAR(Folded(Euler("Lever").x), 70, 0.05f);
        EXPECT_NEAR(Folded(Euler("Gear").y), -90, 0.05f) << "the gear turns with it";
    }
}

Json Rotateto(bool iscollision) {
    return {{"type", "Rotateto"},
            {"Objecttorotate", "Lever"},
            {"Rotatevalue", 45},
            {"Rotateaxis", "z"},
            {"Iscollision", iscollision}};
}
Json Falloncollision() {
    return {
        {"type", "Falloncollision"}, {"Fallobj", "Lever"}, {"Gear", "Gear"}, {"Axis", "x"}, {"Value", 70}};
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetPieceHits,
    ::testing::Values(HitCase{"RotatetoByFrontWheel", Rotateto(true), "front wheel", "", true},
                      HitCase{"RotatetoByAPartNamedFrontWheel", Rotateto(true), "", "front wheel", true},
                      HitCase{"RotatetoWithoutIscollision", Rotateto(false), "front wheel", "", false},
                      HitCase{"RotatetoByAnotherBody", Rotateto(true), "rear wheel", "", false},
                      HitCase{"FalloncollisionByFrontWheel", Falloncollision(), "front wheel", "", true},
                      HitCase{"FalloncollisionByAnotherBody", Falloncollision(), "Crate", "", false}),
    [](const auto& info) { return std::string(info.param.label); });

class SetPieceFallbridge : public ::testing::Test, public SetPieceScene {
protected:
    // A span and its far half hanging in the air, held by their constraints; a crate named
    // `crate` falls on the span.
    void Build(const std::string& crate) {
        Json span = Plain("Span", {0, 5, 0});
        span["components"] = {{{"type", "Rigidbody"},
                               {"constraints",
                                {"FreezePositionX", "FreezePositionY", "FreezePositionZ", "FreezeRotationX",
                                 "FreezeRotationY", "FreezeRotationZ"}}},
                              {{"type", "BoxCollider"}, {"size", {4, 0.5, 2}}},
                              {{"type", "Fallbridge"}, {"Fallingobject", "FarHalf"}}};
        Json farHalf = Plain("FarHalf", {6, 5, 0});
        farHalf["components"] = {{{"type", "Rigidbody"}, {"constraints", 63}},
                                 {{"type", "BoxCollider"}, {"size", {4, 0.5, 2}}}};
        Load({span, farHalf, Crate(crate, {0, 5.5f, 0})});
    }
};

TEST_F(SetPieceFallbridge, AFallobjOnTheSpanReleasesBothHalvesAndTheyFall) {
    Build("Fallobj");
    Seconds(2);
    for (const char* half : {"Span", "FarHalf"}) {
        auto* body = Find(half)->GetComponent<platform::Rigidbody>();
        EXPECT_EQ(body->constraints, platform::RigidbodyConstraints::None) << half;
        EXPECT_LT(Position(half).y, 0) << half << " should have fallen from y 5";
    }
}

TEST_F(SetPieceFallbridge, AnyOtherBodyLeavesTheBridgeHeld) {
    Build("front wheel");
    Seconds(2);
    for (const char* half : {"Span", "FarHalf"}) {
        EXPECT_NEAR(Position(half).y, 5, 1e-3f) << half;
    }
}

} // namespace
