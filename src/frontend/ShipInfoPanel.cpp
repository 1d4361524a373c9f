/*
 * Fills one ship's panel once, at start, from the fleet's figures. For each of four measures it
 * finds the lowest and highest value in the whole fleet, then Fill turns this ship's place between
 * them into a bar length. The bars are therefore relative: changing one ship's figures can move
 * the bars of the others.
 */
#include "frontend/ShipInfoPanel.h"

#include "frontend/ShipFigures.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <functional>

namespace game {

using namespace platform;

namespace {

constexpr float kLeast = 0.15f;

// A ship whose template or rigid body is missing counts as mass 0, which then becomes the fleet's
// worst hull.
float TemplateMass(const std::string& name) {
    GameObject* original = Engine::Current().loader().Template(name);
    const Rigidbody* body = original ? original->GetComponent<Rigidbody>() : nullptr;
    return body ? body->mass : 0;
}

} // namespace

void ShipInfoPanel::Reflect(Registrar<ShipInfoPanel>& r) {
    r.Field<&ShipInfoPanel::ship>("ship")
        .Field<&ShipInfoPanel::nameText>("nameText")
        .Field<&ShipInfoPanel::lineText>("lineText")
        .Field<&ShipInfoPanel::speedBar>("speedBar")
        .Field<&ShipInfoPanel::accelerationBar>("accelerationBar")
        .Field<&ShipInfoPanel::handlingBar>("handlingBar")
        .Field<&ShipInfoPanel::hullBar>("hullBar");
}

float ShipInfoPanel::Fill(float value, float worst, float best) {
    // When all ships are equal the bar is full; going on would divide zero by zero.
    if (!(best != worst)) {
        return 1;
    }
    // With worst 20 and best 40, a value of 30 lies halfway and gives 0.15 + 0.85 * 0.5 = 0.575;
    // the worst ship gets 0.15 and the best 1.
    return kLeast + (1 - kLeast) * std::clamp((value - worst) / (best - worst), 0.0f, 1.0f);
}

void ShipInfoPanel::Start() {
    const std::vector<ShipFigure>& fleet = ShipFigures::All();
    if (ship < 0 || ship >= static_cast<int>(fleet.size())) {
        LogError(World::PathOf(gameObject()) + ": no figures for ship " + std::to_string(ship) + " in " +
                 ShipFigures::kFile + "; its bars stay as they are");
        return;
    }
    const ShipFigure& mine = fleet[ship];
    if (nameText) {
        nameText->text = mine.name;
    }
    if (lineText) {
        lineText->text = mine.line;
    }
    // Bigger is better for every bar: quicker to speed and tighter turns count as more.
    std::vector<std::function<float(const ShipFigure&)>> measures = {
        [](const ShipFigure& s) { return s.topSpeed; }, [](const ShipFigure& s) { return 1 / s.timeTo90; },
        [](const ShipFigure& s) { return 1 / s.turningCircle; },
        [](const ShipFigure& s) { return TemplateMass(s.templateName); }};
    // Same order as the measures above, since both are indexed by m; a new measure needs its bar
    // at the same position.
    Image* bars[] = {speedBar.get(), accelerationBar.get(), handlingBar.get(), hullBar.get()};
    for (size_t m = 0; m < measures.size(); ++m) {
        // The range check above has already ruled out an empty fleet, so front() exists.
        float worst = measures[m](fleet.front()), best = worst;
        for (const ShipFigure& s : fleet) {
            worst = std::min(worst, measures[m](s));
            best = std::max(best, measures[m](s));
        }
        if (bars[m]) {
            bars[m]->fillAmount = Fill(measures[m](mine), worst, best);
        }
    }
}

} // namespace game
