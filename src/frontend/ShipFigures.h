// What the garage tells of each ship: its name and a line about it, written by hand, and four
// figures measured by driving the ship through the real physics (content/ship_figures.json, kept
// true by the ship figures test, which can rewrite it). The garage draws its bars from these.
#pragma once

#include <string>
#include <vector>

namespace game {

struct ShipFigure {
    std::string templateName; // "Player1" …
    std::string name;
    std::string line;
    float topSpeed = 0;         // m/s at full throttle
    float timeTo90 = 0;         // s from rest to 90 % of the top speed
    float turningCircle = 0;    // m across at full rudder and full throttle
    float stoppingDistance = 0; // m from full speed with the throttle cut
};

class ShipFigures {
public:
    static constexpr const char* kFile = "ship_figures.json";

    // The ships in index order, read once per data folder; empty (and logged, naming the file
    // and the field) when the file is missing or bad.
    static const std::vector<ShipFigure>& All();
};

} // namespace game
