/*
 * Turns the "ads" settings object into an AdSettings, starting from the defaults and replacing one
 * field at a time. A field that is absent keeps its default silently, while one that fails its
 * check is logged and keeps it too. One bad field therefore does not affect the others.
 */
#include "platform/ads/AdSettings.h"

#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/reflect/FieldTraits.h"

#include <algorithm>

namespace platform::ads {
namespace {

std::string Number(float v) {
    std::string s = std::to_string(v);
    // std::to_string writes six decimals, so 2.500000 becomes 2.5, and 600.000000 becomes "600."
    // and then loses its point. The point stops the trimming before the zeros of 600 itself.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s;
}

void ReadSeconds(const Json& ads, const char* field, float minimum, bool minimumAllowed, float& value,
                 const std::string& where) {
    auto it = ads.find(field);
    if (it == ads.end()) {
        return;
    }
    if (it->is_number()) {
        const double v = it->get<double>();
        // With a minimum of 0, a ready delay of 0 passes but a video length of 0 does not; 600 is
        // the highest value accepted for both.
        if ((minimumAllowed ? v >= minimum : v > minimum) && v <= AdSettings::kMaxSeconds) {
            value = static_cast<float>(v);
            return;
        }
    }
    // value is still untouched here, so the message reports the default that stays in force.
    LogError(where + ": ads." + field + ": expected seconds " + (minimumAllowed ? "from " : "above ") +
             Number(minimum) + " to " + Number(AdSettings::kMaxSeconds) + ", got " + DescribeJson(*it) +
             "; using " + Number(value));
}

} // namespace

AdSettings AdSettings::FromContent(const Content& content) {
    const std::string where =
        (content.Directory().empty() ? std::string(".") : content.Directory()) + "/settings.json";
    auto it = content.Settings().find("ads");
    if (it == content.Settings().end()) {
        return AdSettings();
    }
    return FromJson(*it, where);
}

AdSettings AdSettings::FromJson(const Json& ads, const std::string& where) {
    AdSettings s;
    if (!ads.is_object()) {
        LogError(where + ": ads: expected an object, got " + DescribeJson(ads) + "; using the defaults");
        return s;
    }
    if (auto it = ads.find("managerIds"); it != ads.end()) {
        // An empty list is refused as well, so managerIds has at least one entry and index 0 stays
        // valid.
        const bool ok =
            it->is_array() && !it->empty() && std::all_of(it->begin(), it->end(), [](const Json& id) {
                return id.is_string() && !id.get_ref<const std::string&>().empty();
            });
        if (ok) {
            s.managerIds = it->get<std::vector<std::string>>();
        } else {
            LogError(where + ": ads.managerIds: expected a list of one or more ids, got " +
                     DescribeJson(*it) + "; using [\"" + s.managerIds.front() + "\"]");
        }
    }
    ReadSeconds(ads, "readyDelaySeconds", 0, true, s.readyDelaySeconds, where);
    ReadSeconds(ads, "videoSeconds", 0, false, s.videoSeconds, where);
    if (auto it = ads.find("consentRequired"); it != ads.end()) {
        if (it->is_boolean()) {
            s.consentRequired = it->get<bool>();
        } else {
            LogError(where + ": ads.consentRequired: expected true or false, got " + DescribeJson(*it) +
                     "; using false");
        }
    }
    return s;
}

} // namespace platform::ads
