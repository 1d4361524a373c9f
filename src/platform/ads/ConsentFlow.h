// What a manager is told about asking for the player's consent before adverts are shown:
// whether to ask at all, and the privacy-policy page the consent dialogue links to. Whether
// the dialogue appears is the provider's decision (the player's region, an earlier answer).
#pragma once

#include <string>
#include <utility>

namespace platform::ads {

class ConsentFlow {
public:
    explicit ConsentFlow(bool enabled = true) : enabled_(enabled) {}

    ConsentFlow& SetPrivacyPolicyUrl(std::string url) {
        privacyPolicyUrl_ = std::move(url);
        return *this;
    }
    bool enabled() const { return enabled_; }
    const std::string& privacyPolicyUrl() const { return privacyPolicyUrl_; }

private:
    bool enabled_;
    std::string privacyPolicyUrl_;
};

} // namespace platform::ads
