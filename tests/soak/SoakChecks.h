// What a soak run checks between the player's steps: state that is no longer a number, log
// lines that random play does not explain, and memory that keeps growing. Each check is plain
// data in, findings out, so the checks can be tried on made-up cases as well as on real runs.
#pragma once

#include "platform/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {
class World;
}

namespace soak {

// Objects whose Transform (local and world position, rotation, scale) or Rigidbody (velocity,
// angular velocity) holds a NaN or an infinity, one line each, at most `limit` lines.
std::vector<std::string> NonFiniteState(platform::World& world, size_t limit = 5);

// Whether a logged warning or error is one that random input is entitled to cause. Every
// error counts as a fault; so does every warning except the few listed in SoakChecks.cpp.
bool ExplainedByInput(const platform::LogLine& line);

// The resident set of this process in bytes (0 where /proc is missing).
int64_t ResidentBytes();

// The process's memory and the world's objects, sampled as each scene is entered, judged at
// the end of a run: a leak shows as a late peak (of memory, or of the objects the world keeps
// outside the scene: templates, detached copies) well above the peak of the settled middle of
// the run, or as a scene that is entered with more and more scene objects each time.
class MemoryTrend {
public:
    // `key` tells apart entries that may differ by design (a level with another ship).
    void Sample(double playedSeconds, int64_t residentBytes, const std::string& key, size_t sceneObjects,
                size_t keptObjects);

    int64_t PeakBytes() const { return peak_; }
    size_t Samples() const { return samples_.size(); }
    // Why memory looks like it leaks, or "" when it does not. The first `warmUpSeconds` of
    // play fill caches and pools, so they set no baseline.
    std::string Verdict(double warmUpSeconds) const;
    // The resident size over the run, a few points of it, for the summary.
    std::string Profile() const;

private:
    struct Point {
        double played;
        int64_t bytes;
        int64_t objects;
    };
    std::vector<Point> samples_;
    std::map<std::string, std::vector<size_t>> entries_;
    int64_t peak_ = 0;
};

} // namespace soak
