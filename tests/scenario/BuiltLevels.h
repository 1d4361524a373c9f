// The levels the game ships so far: the table that the level tests run over. A new level is a
// new row here once its scene is in content/scenes.
#pragma once

#include <string>
#include <vector>

namespace scenario {

// What a level sets going besides the route, each checked where the level's content is tested.
enum class LevelEvent {
    Tutorial, // the HUD's tutorial overlay runs at the start
    Traffic,  // ships tagged "Ai" other than the rival sail their loops from the start
    Storm,    // "TideOn" raises the sea to wave scale 5 with rain, "TideOff" calms it
    Plane,    // "PlaneTakeOff" sends the plane along its path
    Bridge,   // "StartAnimation" swings the bridge open
    Night,    // the sky is dark from the start
    Lift,     // a wheel in an "enabellift" volume sets its deck going, and the deck ends in the water beyond
    Fog,      // the scene's fog closes in from the start, thick far off but thin enough to read the next mark
};

struct BuiltLevel {
    int number;
    int bonus; // the coins its complete screen adds to the collected ones; more for a later level
    std::vector<LevelEvent> events;
    // Objects that lie across the route at the start and move out of its way (a closed bridge):
    // the route's clearance check skips them and everything under them.
    std::vector<std::string> movers;
};

inline const std::vector<BuiltLevel> kBuiltLevels = {
    {1, 250, {LevelEvent::Tutorial}, {}},
    {2, 300, {LevelEvent::Traffic}, {}},
    {3, 350, {LevelEvent::Storm}, {}},
    {4, 400, {LevelEvent::Plane}, {}},
    {5, 450, {LevelEvent::Bridge}, {"BridgeLeafWest", "BridgeLeafEast"}},
    {6, 500, {LevelEvent::Traffic, LevelEvent::Night}, {}},
    {7, 550, {LevelEvent::Lift},
     {"LockGateLowerWest", "LockGateLowerEast", "LockGateUpperWest", "LockGateUpperEast", "LiftDeck"}},
    {8, 600, {LevelEvent::Storm, LevelEvent::Traffic}, {}},
    {9,
     650,
     {LevelEvent::Storm, LevelEvent::Plane, LevelEvent::Bridge, LevelEvent::Night, LevelEvent::Fog},
     {"BridgeLeafWest", "BridgeLeafEast"}},
};

// The level numbers alone, for tests that take every level alike.
inline std::vector<int> BuiltLevelNumbers() {
    std::vector<int> numbers;
    for (const BuiltLevel& level : kBuiltLevels) {
        numbers.push_back(level.number);
    }
    return numbers;
}

} // namespace scenario
