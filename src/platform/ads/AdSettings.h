// The ad service's configuration, the "ads" object of content/settings.json:
//
//   "ads": {"managerIds": ["my-app-1"], "readyDelaySeconds": 3, "videoSeconds": 5, "consentRequired": false}
//
//   managerIds         the manager (application) ids; a builder picks one by index
//   readyDelaySeconds  real seconds until a video is ready, after start-up and after each video
//   videoSeconds       real seconds a video plays before its reward is earned
//   consentRequired    whether the player's region asks for consent before adverts
//
// Every field is optional. A bad value is logged with the file and the field, and its
// default is used instead.
#pragma once

#include "platform/reflect/Json.h"

#include <string>
#include <vector>

namespace platform {
class Content;
}

namespace platform::ads {

struct AdSettings {
    static constexpr float kMaxSeconds = 600;

    std::vector<std::string> managerIds{"local-1"};
    float readyDelaySeconds = 3;
    float videoSeconds = 5;
    bool consentRequired = false;

    // Reads the "ads" object of the content's settings; `where` names the file in messages.
    static AdSettings FromContent(const Content& content);
    static AdSettings FromJson(const Json& ads, const std::string& where);
};

} // namespace platform::ads
