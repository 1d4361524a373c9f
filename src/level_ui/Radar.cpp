/*
 * Keeps two icons for each tracked object and shows one of them at a time. Start looks up the
 * layers and creates the icons; Update then measures each icon against this object's position,
 * swaps the pair's layers and moves the border icon. The two lists run in parallel, so whatever
 * adds to or erases from one must do the same to the other.
 */
#include "level_ui/Radar.h"

#include "platform/engine/Engine.h"

namespace game {

using namespace platform;

namespace {

// An icon may be several pieces (a badge and its letter); all of them go with it.
void SetLayerOfTree(GameObject& object, int layer) {
    if (object.layer() == layer) {
        return; // an icon's pieces always change layer together, so its root tells for all
    }
    object.SetLayer(layer);
    for (Transform* child : object.transform().Children()) {
        SetLayerOfTree(child->gameObject(), layer);
    }
}

// The negative index is passed on to the caller, and Update tests for it before it changes a
// layer.
int LayerNamed(const std::string& name, const std::string& who) {
    const int layer = Engine::Current().content().LayerIndex(name);
    if (layer < 0) {
        LogError(who + ": the project has no layer \"" + name + "\"; icons stay on the layer they have");
    }
    return layer;
}

} // namespace

void Radar::Reflect(Registrar<Radar>& r) {
    r.Field<&Radar::radarObjects>("radarObjects")
        .Field<&Radar::radarPrefab>("radarPrefab")
        .Field<&Radar::starPrefab>("starPrefab")
        .Field<&Radar::borderObjects>("borderObjects")
        .Field<&Radar::switchDistance>("switchDistance")
        .Field<&Radar::helpTransform>("helpTransform");
}

void Radar::Start() {
    const std::string who = "Radar on " + gameObject().name();
    radarLayer_ = LayerNamed("Radar", who);
    invisibleLayer_ = LayerNamed("Invisible", who);
    createRadarObjects();
}

void Radar::createRadarObjects() {
    // Both lookups come before any icon is made, so an icon template with a tag of its own is
    // never tracked itself.
    const std::vector<GameObject*> medals = GameObject::FindGameObjectsWithTag("Medal");
    const std::vector<GameObject*> berths = GameObject::FindGameObjectsWithTag("Parking");
    radarObjects.clear();
    borderObjects.clear();
    // Checked here so that a missing template is logged once, not once for each pick-up.
    if (!medals.empty() && !starPrefab) {
        LogError("Radar on " + gameObject().name() + ": no starPrefab; the star pick-ups get no icons");
    }
    if (!berths.empty() && !radarPrefab) {
        LogError("Radar on " + gameObject().name() + ": no radarPrefab; the berth gets no icon");
    }
    for (GameObject* medal : medals) {
        Track(*medal, starPrefab.get(), true);
    }
    for (GameObject* berth : berths) {
        Track(*berth, radarPrefab.get(), false);
    }
}

// Pushes to both lists together, which keeps their indices matched. A pick-up at (100, 5, 40) gets
// both icons at (100, 320, 40). With a parent the icons go when the pick-up is destroyed, and
// Update then drops the entry; the berth's icons stand alone.
void Radar::Track(GameObject& object, GameObject* prefab, bool parentToObject) {
    if (!prefab) {
        return;
    }
    const Vec3 p = object.transform().position();
    const Vec3 at{p.x, kIconHeight, p.z};
    const Quat flat = Quat::Euler(90, 0, 0);
    Transform* parent = parentToObject ? &object.transform() : nullptr;
    GameObject* icon = Instantiate(*prefab, at, flat, parent);
    GameObject* border = Instantiate(*prefab, at, flat, parent);
    radarObjects.emplace_back(icon);
    borderObjects.emplace_back(border);
}

// The result has length 1, so the caller can scale it by switchDistance. The missing helper is
// logged once, since this runs every frame for each far icon.
Vec3 Radar::DirectionTo(Vec3 iconPosition) {
    if (Transform* helper = helpTransform.get()) {
        helper->LookAt(iconPosition);
        return helper->forward();
    }
    if (!reportedNoHelper_) {
        reportedNoHelper_ = true;
        LogError("Radar on " + gameObject().name() + ": no helpTransform; border icons take the direction from "
                 "the centre");
    }
    return (iconPosition - transform().position()).Normalized();
}

void Radar::Update() {
    const Vec3 c = transform().position();
    size_t i = 0;
    while (i < radarObjects.size()) {
        GameObject* icon = radarObjects[i].get();
        // With icons A, B, C and B gone at i = 1, C moves to index 1, so i must not advance.
        if (!icon) {
            // Its pick-up was collected: the entry that moves up into i is looked at next.
            radarObjects.erase(radarObjects.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < borderObjects.size()) {
                borderObjects.erase(borderObjects.begin() + static_cast<std::ptrdiff_t>(i));
            }
            continue;
        }
        GameObject* border = i < borderObjects.size() ? borderObjects[i].get() : nullptr;
        const Vec3 p = icon->transform().position();
        const bool far = Vec3::Distance(p, c) > kBorderThreshold;
        if (far && border) {
            const Vec3 f = DirectionTo(p);
            // A world position, so it also overrides the offset of a border icon parented to a far
            // pick-up. With the centre at x = 50, z = 20, a switchDistance of 600 and direction
            // (1, 0, 0), it lands at (650, 320, 20).
            border->transform().SetPosition(
                {c.x + switchDistance * f.x, kIconHeight + switchDistance * f.y, c.z + switchDistance * f.z});
        }
        // Both layers are needed: with only one, an icon could be hidden without its partner
        // appearing.
        if (radarLayer_ >= 0 && invisibleLayer_ >= 0) {
            SetLayerOfTree(*icon, far ? invisibleLayer_ : radarLayer_);
            if (border) {
                SetLayerOfTree(*border, far ? radarLayer_ : invisibleLayer_);
            }
        }
        ++i;
    }
}

} // namespace game
