/*
 * Plays a timed animation in a panel built from widgets and decides when its reward is earned. The
 * constructor creates the objects and keeps handles to those that change later. Advance adds the
 * seconds it is given, has Show redraw everything from the elapsed time, and reports the end once.
 * The close button merely sets a shared flag; the owner is expected to poll CloseRequested and
 * Gone and to destroy the panel, which removes the canvas.
 */
#include "platform/ads/SponsorPanel.h"

#include "platform/ads/AdWidgets.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace platform::ads {
namespace {

using widgets::Box;

constexpr Color kGold{1.0f, 0.84f, 0.18f, 1};
constexpr Color kCloseRed{0.82f, 0.22f, 0.2f, 1};
constexpr Color kCloseGreen{0.2f, 0.66f, 0.36f, 1};
constexpr float kTravel = 400; // the star's swing either side of the video's centre

// Rounds up to whole seconds, so 4.2 left reads "5 s". The tiny subtraction keeps 3.0000005 from
// reading as 4, and the floor of 1 means "0 s" is not shown.
std::string CountdownText(double remaining) {
    const int seconds = std::max(1, static_cast<int>(std::ceil(remaining - 1e-6)));
    return "Reward in " + std::to_string(seconds) + " s";
}

} // namespace

// A negative length becomes 0, which makes the panel finished from the start; the first Advance
// then reports the reward.
SponsorPanel::SponsorPanel(World& world, float videoSeconds)
    : world_(world), videoSeconds_(std::max(0.0f, videoSeconds)) {
    GameObject* canvas = widgets::MakeOverlayCanvas(world, kCanvasName, kSortOrder);
    canvas_ = canvas->handle();

    GameObject* backdrop = widgets::MakeElement(world, *canvas, "Backdrop", widgets::Stretch());
    widgets::AddImage(*backdrop, "", {0, 0, 0, 0.85f});

    GameObject* panel = widgets::MakeElement(world, *canvas, "Panel", Box{.size = {1280, 860}});
    widgets::AddImage(*panel, "Panel", {0.07f, 0.11f, 0.18f, 1}, true);

    GameObject* title = widgets::MakeElement(world, *panel, "Title", widgets::Top({800, 100}, 36));
    widgets::AddText(*title, "Sponsored", 60, kGold, TextAnchor::MiddleCenter, "Bold");

    GameObject* video =
        widgets::MakeElement(world, *panel, "Video", Box{.size = {1120, 500}, .position = {0, 10}});
    widgets::AddImage(*video, "Panel", {0.09f, 0.33f, 0.52f, 1}, true);
    GameObject* caption = widgets::MakeElement(world, *video, "Caption", widgets::Top({1000, 80}, 24));
    widgets::AddText(*caption, "A word from our sponsor", 40, {1, 1, 1, 0.9f});
    GameObject* picture = widgets::MakeElement(world, *video, "Picture", Box{.size = {180, 180}});
    widgets::AddImage(*picture, "Star", Color::White());
    picture_ = picture->handle();
    // The anchors span the video's width, so a width of -80 takes 40 off each side: 1040 of the
    // 1120 remain.
    GameObject* progress =
        widgets::MakeElement(world, *video, "Progress", Box{{0, 0}, {1, 0}, {0.5f, 0}, {-80, 28}, {0, 36}});
    widgets::AddImage(*progress, "", {0, 0, 0, 0.45f});
    GameObject* fill = widgets::MakeElement(world, *progress, "Fill", widgets::Stretch());
    Image* bar = widgets::AddImage(*fill, "", kGold);
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    fill_ = fill->handle();

    GameObject* countdown = widgets::MakeElement(world, *panel, "Countdown", widgets::Bottom({1000, 90}, 40));
    widgets::AddText(*countdown, CountdownText(videoSeconds_), 50, Color::White());
    countdown_ = countdown->handle();

    // Thumb-sized, in the panel's top right corner.
    GameObject* close =
        widgets::MakeElement(world, *panel, "Close", Box{{1, 1}, {1, 1}, {1, 1}, {136, 136}, {-28, -28}});
    Image* face = widgets::AddImage(*close, "Circle", kCloseRed);
    auto* button = close->AddComponent<Button>();
    button->targetGraphic = face;
    button->AddClickListener([pressed = closePressed_] { *pressed = true; });
    GameObject* icon = widgets::MakeElement(world, *close, "Icon", widgets::Stretch(36));
    // The icon lies over the button's face. With its raycastTarget off, touches there go to the
    // face, which belongs to the button.
    widgets::AddImage(*icon, "Close", Color::White())->raycastTarget = false;
    close_ = close->handle();

    // Draws the opening frame before any Advance. It must come after the handles are stored,
    // because Show finds its objects through them.
    Show();
}

SponsorPanel::~SponsorPanel() {
    if (GameObject* canvas = Find(canvas_)) {
        world_.Destroy(*canvas);
    }
}

// Gives null for an object that no longer resolves or is marked as removed, so callers must check
// the result each time.
GameObject* SponsorPanel::Find(Handle h) const {
    GameObject* o = world_.Resolve(h);
    return o && !o->removed() ? o : nullptr;
}

bool SponsorPanel::Gone() const {
    return Find(canvas_) == nullptr;
}

// A removed canvas stops the clock and earns nothing. Negative seconds count as 0, and time stops
// at the video's length: 4.9 plus 0.3 in a 5 second video gives 5.
bool SponsorPanel::Advance(double seconds) {
    if (Gone()) {
        return false;
    }
    elapsed_ = std::min(elapsed_ + std::max(0.0, seconds), videoSeconds_);
    Show();
    // rewarded_ makes the end count once, however many calls follow while the finished panel waits
    // to be closed.
    if (rewarded_ || !Finished()) {
        return false;
    }
    rewarded_ = true;
    return true;
}

// Sets everything from elapsed_ alone, so repeating a call changes nothing. Each object is looked
// up separately, and one that has been removed is skipped while the rest still update.
void SponsorPanel::Show() {
    // A video of length 0 counts as complete, which also avoids dividing by zero.
    const double progress = videoSeconds_ > 0 ? std::clamp(elapsed_ / videoSeconds_, 0.0, 1.0) : 1.0;
    if (GameObject* picture = Find(picture_)) {
        const double t = elapsed_;
        // Maps progress 0 to 1 onto -400 to 400: a quarter of the way through, x is -200.
        const float x = static_cast<float>((progress * 2 - 1) * kTravel);
        // Bobs 30 units up and down, 0.8 times a second, while the star turns a full circle every
        // 4 seconds.
        const float y = static_cast<float>(30 * std::sin(t * 2 * Mathf::PI * 0.8));
        picture->transform().SetLocalPosition({x, y, 0});
        picture->transform().SetLocalEulerAngles({0, 0, static_cast<float>(-90 * t)});
    }
    if (GameObject* fill = Find(fill_)) {
        if (auto* bar = fill->GetComponent<Image>()) {
            bar->fillAmount = static_cast<float>(progress);
        }
    }
    // The same test that grants the reward picks the text and colours, so the panel announces the
    // reward in the step that earns it.
    const bool finished = Finished();
    if (GameObject* countdown = Find(countdown_)) {
        if (auto* text = countdown->GetComponent<Text>()) {
            text->text = finished ? "Reward earned!" : CountdownText(videoSeconds_ - elapsed_);
            text->color = finished ? kGold : Color::White();
        }
    }
    if (GameObject* close = Find(close_)) {
        if (auto* face = close->GetComponent<Image>()) {
            face->color = finished ? kCloseGreen : kCloseRed;
        }
    }
}

} // namespace platform::ads
