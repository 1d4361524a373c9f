// Puts the radar's icons into the world for the radar camera to see: one icon over every star
// pick-up ("Medal") and over the berth ("Parking"), lying flat in the plane y = 320. An object
// further than 670 m from the radar's centre (this object) hides its icon and shows a border
// icon instead, `switchDistance` from the centre in the object's direction, so the player still
// sees where it lies. Showing and hiding is done by layer: "Radar" (the radar camera draws it)
// and "Invisible" (no camera does). The centre and `helpTransform` must ride with the ship at
// about the icons' height.
#pragma once

#include <vector>

#include "platform/Behaviours.h"

namespace game {

class Radar : public platform::Behaviour {
public:
    static constexpr float kIconHeight = 320;
    static constexpr float kBorderThreshold = 670; // straight-line distance; exactly 670 is near

    std::vector<platform::Ref<platform::GameObject>> radarObjects; // one icon per tracked object
    platform::Ref<platform::GameObject> radarPrefab;               // the berth's icon template
    platform::Ref<platform::GameObject> starPrefab;                // a star pick-up's icon template
    std::vector<platform::Ref<platform::GameObject>> borderObjects; // entry i stands in for radarObjects[i]
    float switchDistance = 0;
    platform::Ref<platform::Transform> helpTransform; // turned towards a far icon to find its direction

    static void Reflect(platform::Registrar<Radar>& r);

    void Start() override;
    void Update() override;
    // Once per level, from Start: icons for the objects tagged then.
    void createRadarObjects();

private:
    void Track(platform::GameObject& object, platform::GameObject* prefab, bool parentToObject);
    platform::Vec3 DirectionTo(platform::Vec3 iconPosition);

    int radarLayer_ = -1;
    int invisibleLayer_ = -1;
    bool reportedNoHelper_ = false;
};

} // namespace game
