/*
 * Builds the consent notice as objects in the engine's world and turns the player's answer into a
 * flag its owner polls. The constructor makes canvas, backdrop and panel, then wires the buttons:
 * one opens the policy link, the other sets the shared accepted flag. Accepting does not take the
 * dialogue down; it stays until its owner destroys this object or something else removes the
 * canvas, which Gone() reports.
 */
#include "platform/ads/ConsentDialog.h"

#include "platform/ads/AdWidgets.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"

namespace platform::ads {
namespace {

constexpr const char* kMessage =
    "This game is free thanks to adverts. Our advertising partners may use data from this device "
    "to choose the adverts you see and to measure them. The privacy policy tells you more.";

} // namespace

ConsentDialog::ConsentDialog(Engine& engine, const std::string& privacyPolicyUrl) : engine_(engine) {
    World& world = engine.world();
    GameObject* canvas = widgets::MakeOverlayCanvas(world, kCanvasName, kSortOrder);
    canvas_ = canvas->handle();
    GameObject* backdrop = widgets::MakeElement(world, *canvas, "Backdrop", widgets::Stretch());
    widgets::AddImage(*backdrop, "", {0, 0, 0, 0.85f});

    GameObject* panel = widgets::MakeElement(world, *canvas, "Panel", widgets::Box{.size = {1300, 760}});
    widgets::AddImage(*panel, "Panel", {0.07f, 0.11f, 0.18f, 1}, true);
    GameObject* title = widgets::MakeElement(world, *panel, "Title", widgets::Top({1100, 100}, 40));
    widgets::AddText(*title, "Your privacy", 60, Color::White(), TextAnchor::MiddleCenter, "Bold");
    GameObject* message = widgets::MakeElement(world, *panel, "Message",
                                               widgets::Box{.size = {1140, 320}, .position = {0, 50}});
    widgets::AddText(*message, kMessage, 40, {0.88f, 0.92f, 1, 1});

    // Without a link the policy button would do nothing, so it is left out.
    const bool hasLink = !privacyPolicyUrl.empty();
    // With a link, two buttons 500 wide sit at -280 and 280, leaving a gap of 60 between them;
    // alone, Accept is centred at 0.
    if (hasLink) {
        Button* policy =
            widgets::MakeButton(world, *panel, "PrivacyPolicy",
                                widgets::Box{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {500, 140}, {-280, 56}},
                                {0.25f, 0.45f, 0.72f, 1}, "Privacy policy");
        // The button lives in this engine's world, so the engine outlives the listener.
        SystemServices* system = &engine.system();
        // The listener holds its own copy of the URL, since the constructor's argument may be gone
        // by the time of a click.
        policy->AddClickListener([system, privacyPolicyUrl] { system->OpenURL(privacyPolicyUrl); });
    } else {
        LogWarning("ads: the consent dialogue has no privacy-policy link to show");
    }
    Button* accept = widgets::MakeButton(
        world, *panel, "Accept",
        widgets::Box{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {500, 140}, {hasLink ? 280.0f : 0.0f, 56}},
        {0.2f, 0.66f, 0.36f, 1}, "Accept");
    // The listener shares ownership of the flag and does not capture `this`, so a click is
    // harmless even once the dialogue has been destroyed.
    accept->AddClickListener([accepted = accepted_] { *accepted = true; });
}

ConsentDialog::~ConsentDialog() {
    if (GameObject* canvas = Canvas()) {
        engine_.world().Destroy(*canvas);
    }
}

// Looked up afresh on each call, because other code may remove the canvas. An object already
// marked as removed counts as absent.
GameObject* ConsentDialog::Canvas() const {
    GameObject* o = engine_.world().Resolve(canvas_);
    return o && !o->removed() ? o : nullptr;
}

bool ConsentDialog::Gone() const {
    return Canvas() == nullptr;
}

} // namespace platform::ads
