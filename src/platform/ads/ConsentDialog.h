// The consent dialogue the local provider shows before its first advert, where the player's
// region asks for consent: a short notice, a button that opens the privacy policy in the
// system's browser, and an accept button. It sits above every other canvas (the sponsor panel
// included) and takes every touch until it is answered.
//
// Objects:
//   AdConsentCanvas                         canvas, sort order kSortOrder, survives scene loads
//   AdConsentCanvas/Backdrop                full-screen dim image
//   AdConsentCanvas/Panel                   Title, Message
//   AdConsentCanvas/Panel/PrivacyPolicy     opens the privacy-policy link (left out without one)
//   AdConsentCanvas/Panel/Accept            answers the dialogue
#pragma once

#include "platform/scene/Handle.h"

#include <memory>
#include <string>

namespace platform {
class Engine;
class GameObject;
} // namespace platform

namespace platform::ads {

class ConsentDialog {
public:
    static constexpr const char* kCanvasName = "AdConsentCanvas";
    static constexpr const char* kAcceptPath = "AdConsentCanvas/Panel/Accept";
    static constexpr const char* kPrivacyPolicyPath = "AdConsentCanvas/Panel/PrivacyPolicy";
    static constexpr int kSortOrder = 32100;

    ConsentDialog(Engine& engine, const std::string& privacyPolicyUrl);
    // Removes the dialogue's objects if they are still there.
    ~ConsentDialog();
    ConsentDialog(const ConsentDialog&) = delete;
    ConsentDialog& operator=(const ConsentDialog&) = delete;

    bool Accepted() const { return *accepted_; }
    // The canvas was removed by someone else.
    bool Gone() const;

private:
    GameObject* Canvas() const;

    Engine& engine_;
    Handle canvas_;
    std::shared_ptr<bool> accepted_ = std::make_shared<bool>(false);
};

} // namespace platform::ads
