/*
 * Supplies the checks a soak run makes on a world, on log lines and on the process's memory. The
 * world and log checks judge the state they are handed and remember nothing between calls.
 * MemoryTrend gathers a sample per scene entry and judges them together in Verdict, so it has to
 * be fed through the whole run first. Findings come back as text, and an empty result means
 * nothing was found.
 */
#include "soak/SoakChecks.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace soak {
namespace {

bool Finite(platform::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(platform::Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Values are printed with %g, so a bad one shows as nan or inf beside the good ones.
std::string Show(platform::Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

// The first field of the object that is not a number, or "".
std::string BadField(const platform::GameObject& o) {
    // Local values are looked at before world ones. If a parent is bad, its child can still have
    // good local values and is then reported by its world position or rotation.
    const platform::Transform& t = o.transform();
    if (!Finite(t.localPosition())) {
        return "localPosition " + Show(t.localPosition());
    }
    if (!Finite(t.localRotation())) {
        return "localRotation";
    }
    if (!Finite(t.localScale())) {
        return "localScale " + Show(t.localScale());
    }
    if (!Finite(t.position())) {
        return "position " + Show(t.position());
    }
    if (!Finite(t.rotation())) {
        return "rotation";
    }
    for (const platform::Rigidbody* body : o.GetComponents<platform::Rigidbody>()) {
        if (!Finite(body->velocity())) {
            return "Rigidbody velocity " + Show(body->velocity());
        }
        if (!Finite(body->angularVelocity())) {
            return "Rigidbody angularVelocity " + Show(body->angularVelocity());
        }
    }
    return "";
}

// Warnings that the player's own input explains, each a prefix of the logged text. None so far:
// every warning that random play has raised was a fault, and was mended.
const std::vector<std::string_view> kExplainedWarnings = {};

} // namespace

std::vector<std::string> NonFiniteState(platform::World& world, size_t limit) {
    std::vector<std::string> bad;
    for (const platform::GameObject* o : world.SceneObjects()) {
        const std::string field = BadField(*o);
        // An object gives at most one line, for its first bad field. Past the limit the walk goes
        // on but adds nothing.
        if (!field.empty() && bad.size() < limit) {
            bad.push_back(platform::World::PathOf(*o) + ": " + field);
        }
    }
    return bad;
}

bool ExplainedByInput(const platform::LogLine& line) {
    // Errors leave here, so an entry in the list can't excuse one.
    if (line.level != platform::LogLevel::Warning) {
        return false;
    }
    // An entry matches only at the start of the text. While the list is empty this is false for
    // every line, so each warning counts.
    return std::any_of(kExplainedWarnings.begin(), kExplainedWarnings.end(),
                       [&](std::string_view p) { return line.text.compare(0, p.size(), p) == 0; });
}

int64_t ResidentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) {
        return 0;
    }
    // The file counts in pages, total size first and resident set second; 256 resident pages of
    // 4096 bytes make 1 MiB.
    long size = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? int64_t(resident) * sysconf(_SC_PAGESIZE) : 0;
}

void MemoryTrend::Sample(double playedSeconds, int64_t residentBytes, const std::string& key,
                         size_t sceneObjects, size_t keptObjects) {
    samples_.push_back({playedSeconds, residentBytes, int64_t(keptObjects)});
    peak_ = std::max(peak_, residentBytes);
    entries_[key].push_back(sceneObjects);
}

std::string MemoryTrend::Verdict(double warmUpSeconds) const {
    std::string verdict;
    // Something made once and kept through scene loads (an ad's panel) is one step up; a leak
    // climbs on: every visit of each third of a scene's visits beyond every one of the third before.
    for (const auto& [key, counts] : entries_) {
        // Six visits give each third at least two, so a single odd visit can't pass for a trend.
        if (counts.size() < 6) {
            continue;
        }
        // The remainder falls to the middle part: 8 visits split into 2, 4 and 2.
        const size_t third = counts.size() / 3;
        const auto first = counts.begin(), second = first + third, last = counts.end() - third;
        const size_t firstMost = *std::max_element(first, second);
        const size_t secondLeast = *std::min_element(second, last),
                     secondMost = *std::max_element(second, last);
        const size_t lastLeast = *std::min_element(last, counts.end());
        // Both steps must be strict rises. Counts of 10, 10, 12, 12, 14, 14 are reported; 10, 10,
        // 12, 12, 12, 12 are not, as that is one step up.
        if (secondLeast > firstMost && lastLeast > secondMost) {
            verdict += key + " was entered with at most " + std::to_string(firstMost) +
                       " scene objects in its first visits, then with more, and with at least " +
                       std::to_string(lastLeast) + " in its last " + std::to_string(third) + "; ";
        }
    }
    // Too short a run has no settled middle to compare with, so only the findings on scene entries
    // are returned.
    if (samples_.empty() || samples_.back().played < 2 * warmUpSeconds) {
        return verdict;
    }
    const double end = samples_.back().played;
    // With a warm-up of 600 s and a last sample at 4200 s, the middle is 600 to 2400 and the last
    // quarter starts at 3300. The gap between them belongs to neither.
    const double middleEnd = warmUpSeconds + (end - warmUpSeconds) / 2;
    const double lateStart = end - (end - warmUpSeconds) / 4;
    // The peaks of the middle and of the last quarter, of one measure.
    auto peaks = [&](int64_t Point::*measure) {
        std::pair<int64_t, int64_t> middleAndLate{0, 0};
        for (const Point& p : samples_) {
            if (p.played >= warmUpSeconds && p.played <= middleEnd) {
                middleAndLate.first = std::max(middleAndLate.first, p.*measure);
            }
            if (p.played >= lateStart) {
                middleAndLate.second = std::max(middleAndLate.second, p.*measure);
            }
        }
        return middleAndLate;
    };
    const auto [middleBytes, lateBytes] = peaks(&Point::bytes);
    // The late peak must exceed the middle one by 16 MiB or a tenth, whichever is more: above 116
    // for 100 MiB, above 440 for 400. A middle of 0 means there was no reading to compare with.
    if (middleBytes > 0 && lateBytes > middleBytes + std::max<int64_t>(16 << 20, middleBytes / 10)) {
        verdict += "resident memory peaked at " + std::to_string(middleBytes >> 20) +
                   " MiB in the middle of the run and at " + std::to_string(lateBytes >> 20) +
                   " MiB in its last quarter; ";
    }
    const auto [middleObjects, lateObjects] = peaks(&Point::objects);
    // The same rule with a floor of 100 objects: 500 may grow to 600, and 2000 to 2200.
    if (middleObjects > 0 && lateObjects > middleObjects + std::max<int64_t>(100, middleObjects / 10)) {
        verdict += "the world kept at most " + std::to_string(middleObjects) +
                   " objects outside the scene in the middle of the run and up to " +
                   std::to_string(lateObjects) + " in its last quarter; ";
    }
    return verdict;
}

std::string MemoryTrend::Profile() const {
    if (samples_.empty()) {
        return "(no samples)";
    }
    std::string out;
    const size_t points = std::min<size_t>(8, samples_.size());
    for (size_t i = 0; i < points; ++i) {
        // Points are spread evenly over the samples, not over time, and include the first and
        // last: 15 samples give indices 0, 2, 4 up to 14. With one sample the divisor is held at 1
        // to avoid dividing by zero.
        const Point& p = samples_[(samples_.size() - 1) * i / std::max<size_t>(1, points - 1)];
        char text[64];
        std::snprintf(text, sizeof text, "%s%.0f min %lld MiB", out.empty() ? "" : ", ", p.played / 60,
                      static_cast<long long>(p.bytes >> 20));
        out += text;
    }
    return out;
}

} // namespace soak
