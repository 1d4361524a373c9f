// The local provider's rewarded "video": a full-screen panel above every other canvas that
// plays a short animation with a countdown, then says the reward is earned. The player leaves
// it with the close button, at any time; closing before the end forfeits the reward. The
// backdrop takes every touch, so nothing below reacts while it is up.
//
// Objects (fixed names, so the automation driver can press the close button by path):
//   AdSponsorCanvas                     canvas, sort order kSortOrder, survives scene loads
//   AdSponsorCanvas/Backdrop            full-screen dim image
//   AdSponsorCanvas/Panel               the panel
//   AdSponsorCanvas/Panel/Title         "Sponsored"
//   AdSponsorCanvas/Panel/Video         the picture area; Picture (a moving star), Caption,
//                                       Progress/Fill (a bar filling up as the video plays)
//   AdSponsorCanvas/Panel/Countdown     "Reward in N s", then "Reward earned!"
//   AdSponsorCanvas/Panel/Close         the close button
//
// The panel runs on the seconds it is given (the provider passes real time), not on game time.
#pragma once

#include "platform/scene/Handle.h"

#include <memory>
#include <string>

namespace platform {
class GameObject;
class World;
} // namespace platform

namespace platform::ads {

class SponsorPanel {
public:
    static constexpr const char* kCanvasName = "AdSponsorCanvas";
    static constexpr const char* kClosePath = "AdSponsorCanvas/Panel/Close";
    static constexpr int kSortOrder = 32000;

    SponsorPanel(World& world, float videoSeconds);
    // Removes the panel's objects if they are still there.
    ~SponsorPanel();
    SponsorPanel(const SponsorPanel&) = delete;
    SponsorPanel& operator=(const SponsorPanel&) = delete;

    // Plays on by `seconds`; true in the one call in which the video reaches its end.
    bool Advance(double seconds);
    bool Finished() const { return elapsed_ + kEndSlack >= videoSeconds_; }
    bool CloseRequested() const { return *closePressed_; }
    // The canvas was removed by someone else.
    bool Gone() const;

private:
    // Sums of frame times fall a hair short of whole seconds.
    static constexpr double kEndSlack = 1e-6;

    GameObject* Find(Handle h) const;
    void Show();

    World& world_;
    double videoSeconds_;
    double elapsed_ = 0;
    bool rewarded_ = false;
    Handle canvas_, picture_, fill_, countdown_, close_;
    // Shared with the close button's listener, which may outlive this panel by a frame.
    std::shared_ptr<bool> closePressed_ = std::make_shared<bool>(false);
};

} // namespace platform::ads
