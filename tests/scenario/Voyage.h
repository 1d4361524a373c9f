// A careful player's whole run of a level: full ahead along "Route/R*" through the HUD's own
// wheel and lever, giving way to any other ship that is in the way, stopping on a lift's deck
// and riding it, the throttle cut as far before the berth's middle as the ship runs on from full
// speed, and on through the berth until it is at rest with the level over. What it leaves
// behind is for the test to judge.
#pragma once

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "scenario/Autopilot.h"
#include "scenario/LevelRun.h"
#include "world/Loopmove.h"
#include "world/enabellift.h"

namespace scenario {

// A handling figure the garage lists for the ship (-1 when it lists none).
inline float ListedFigure(int shipIndex, const char* key) {
    std::ifstream in(std::string(TIDEWAY_SOURCE_CONTENT) + "/ship_figures.json");
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("ships") || doc["ships"].size() <= size_t(shipIndex)) {
        return -1;
    }
    return doc["ships"][shipIndex].value(key, -1.0f);
}

struct VoyageResult {
    bool reachedBerth = false; // came within the stopping distance with the level still on
    bool cameToRest = false;   // at rest afterwards with the level over
    double parkedAt = 0;       // game time when the level ended
    std::string failure;       // why it stopped short, with the run's status
};

class Voyage {
public:
    Voyage(LevelRun& run, int shipIndex) : run_(run), helm_(run), pilot_(run, helm_), shipIndex_(shipIndex) {}

    // Sails the level from where the ship lies now; `seconds` bounds the run to the berth.
    VoyageResult Sail(double seconds = 220) {
        VoyageResult result;
        const float cutAt = ListedFigure(shipIndex_, "stoppingDistance");
        const auto route = RoutePoints(run_.engine());
        if (cutAt <= 0 || route.size() < 2) {
            result.failure = cutAt <= 0 ? "no stopping distance listed for the ship" : "the level has no route";
            return result;
        }
        platform::GameObject& ship = run_.ship();
        const platform::Vec3 berth = route.back();
        auto toBerth = [&] { return FlatDistance(ship.transform().position(), berth); };

        FindLifts();
        helm_.TakeWheel();
        helm_.SetLever(1);
        pilot_.SteerByCourse(true);
        pilot_.AimOverride([&](platform::Vec3& at) { return riding_ ? StraightOn(at) : PickupAhead(at); });
        result.reachedBerth = pilot_.Follow(
            route,
            [&] {
                if (!RideLifts(cutAt)) {
                    GiveWay();
                }
                return toBerth() <= cutAt || run_.hud().isGameOver;
            },
            seconds);
        if (!result.reachedBerth || run_.hud().isGameOver) {
            result.reachedBerth = false;
            result.failure = "did not reach the berth: " + run_.Status();
            helm_.ReleaseWheel();
            return result;
        }
        pilot_.AimOverride(nullptr);
        run_.Tap(*run_.ButtonCalling("OnButtonClick", "stopBtn"));
        // On along the last leg, aiming far through the berth's middle: a long ship that swings
        // its bow back to the line in the slip swings its stern into a jetty.
        const platform::Vec3 last = route[route.size() - 2];
        const platform::Vec3 beyond = berth + (berth - last) * (60 / FlatDistance(berth, last));
        result.cameToRest = pilot_.Follow(
            {last, berth, beyond},
            [&] { return run_.hud().isGameOver && FlatVelocity().Magnitude() < 0.2f; },
            40, 60);
        helm_.ReleaseWheel();
        result.parkedAt = run_.time();
        if (!result.cameToRest) {
            result.failure = "did not come to rest with the level over: " + run_.Status();
        }
        return result;
    }

private:
    // A medal or fuel can close ahead: a player steers at it rather than trust the line, since
    // a fast ship swings a few metres wide of the line in a bend and the pick-up is small.
    bool PickupAhead(platform::Vec3& at) {
        const platform::Transform& ship = run_.ship().transform();
        float nearest = 45;
        for (const platform::Ref<platform::GameObject>& pickup : Tagged().pickups) {
            if (pickup && pickup->activeInHierarchy()) {
                const platform::Vec3 p = pickup->transform().position();
                const float d = FlatDistance(p, ship.position());
                if (d < nearest && std::fabs(BearingTo(ship, p)) < 40) {
                    nearest = d;
                    at = p;
                }
            }
        }
        return nearest < 45;
    }

    // A lift on the way: the deck that an "enabellift" volume sets going, waiting where it lies.
    struct Lift {
        platform::Ref<platform::GameObject> deck;
        platform::Ref<game::Loopmove> mover;
        bool ridden = false;
    };

    void FindLifts() {
        for (game::enabellift* call : run_.engine().world().FindObjectsOfType<game::enabellift>()) {
            platform::GameObject* deck = call->Liftbase.get();
            if (auto* mover = deck ? deck->GetComponent<game::Loopmove>() : nullptr) {
                lifts_.push_back({platform::Ref<platform::GameObject>(deck), platform::Ref<game::Loopmove>(mover)});
            }
        }
    }

    // The ship's way over the water, level.
    platform::Vec3 FlatVelocity() {
        auto* body = run_.ship().GetComponent<platform::Rigidbody>();
        const platform::Vec3 v = body ? body->velocity() : platform::Vec3{};
        return {v.x, 0, v.z};
    }

    // As a player takes a lift: the throttle cut so that the ship runs on to a stop over the
    // deck, on slowly if it stopped short of the lift's call, the helm left alone while the deck
    // carries it, and full ahead again once it floats free beyond. True while a lift has the
    // ship, so that nothing else touches the lever meanwhile.
    bool RideLifts(float cutAt) {
        platform::Transform& ship = run_.ship().transform();
        if (!lift_) {
            for (Lift& lift : lifts_) {
                if (lift.ridden || !lift.deck || !lift.mover) {
                    continue;
                }
                const platform::Vec3 deck = lift.deck->transform().position();
                if (!lift.mover->enabled() && FlatDistance(deck, ship.position()) <= cutAt &&
                    std::fabs(BearingTo(ship, deck)) < 30) {
                    lift_ = &lift;
                    run_.Tap(*run_.ButtonCalling("OnButtonClick", "stopBtn"));
                    givingWay_ = false;
                    return true;
                }
            }
            return false;
        }
        game::Loopmove* mover = lift_->mover.get();
        if (!mover) {
            lift_ = nullptr;
            riding_ = creeping_ = false;
            return false;
        }
        if (!riding_) {
            if (mover->enabled()) {
                if (creeping_) {
                    run_.Tap(*run_.ButtonCalling("OnButtonClick", "stopBtn"));
                    creeping_ = false;
                }
                riding_ = true;
            } else if (!creeping_ && FlatVelocity().Magnitude() < 0.3f) {
                helm_.SetLever(0.6f);
                creeping_ = true;
            }
            return true;
        }
        if (!mover->enabled() && ship.parent() == nullptr) {
            lift_->ridden = true;
            lift_ = nullptr;
            riding_ = false;
            helm_.SetLever(1);
        }
        return true;
    }

    // The helm amidships while the deck carries the ship: aimed the way it is going, so that only
    // a swing of the bow is checked.
    bool StraightOn(platform::Vec3& at) {
        const platform::Transform& ship = run_.ship().transform();
        const platform::Vec3 v = FlatVelocity();
        const platform::Vec3 way = v.Magnitude() > 1 ? v.Normalized() : ship.forward();
        at = ship.position() + way * 50;
        return true;
    }

    // Stops for a ship that is close ahead, as a player would rather than ram it, and goes on
    // at full ahead once it has passed. The rival and the ferries cross the route on loops of
    // their own.
    void GiveWay() {
        platform::GameObject& ship = run_.ship();
        bool inTheWay = false;
        for (const platform::Ref<platform::GameObject>& other : Tagged().ships) {
            inTheWay = inTheWay || (other && other->activeInHierarchy() &&
                                    FlatDistance(other->transform().position(), ship.transform().position()) < 70 &&
                                    std::fabs(BearingTo(ship.transform(), other->transform().position())) < 50);
        }
        if (inTheWay != givingWay_) {
            givingWay_ = inTheWay;
            helm_.SetLever(givingWay_ ? 0.5f : 1.0f);
        }
    }

    // The pick-ups and the other ships, looked up afresh twice a second rather than by a walk
    // of the whole level every frame.
    struct TaggedObjects {
        std::vector<platform::Ref<platform::GameObject>> pickups, ships;
        double at = -1;
    };
    const TaggedObjects& Tagged() {
        if (tagged_.at < 0 || run_.time() - tagged_.at >= 0.5) {
            tagged_ = {{}, {}, run_.time()};
            for (const char* tag : {"Medal", "Fuel"}) {
                for (platform::GameObject* o : platform::GameObject::FindGameObjectsWithTag(tag)) {
                    tagged_.pickups.emplace_back(o);
                }
            }
            for (platform::GameObject* o : platform::GameObject::FindGameObjectsWithTag("Ai")) {
                tagged_.ships.emplace_back(o);
            }
        }
        return tagged_;
    }

    LevelRun& run_;
    Helm helm_;
    Autopilot pilot_;
    int shipIndex_;
    bool givingWay_ = false;
    std::vector<Lift> lifts_;
    Lift* lift_ = nullptr; // the lift being taken
    bool creeping_ = false;
    bool riding_ = false;
    TaggedObjects tagged_;
};

} // namespace scenario
