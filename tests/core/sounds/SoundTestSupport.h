// Measurements the sound tests share: levels, steps between samples and power at frequencies.
#pragma once

#include "core/sounds/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sound_test {

inline constexpr double kFullScale = 32768.0;
inline constexpr double kPi = 3.14159265358979323846;

// Each clip is made once per test process and shared by every test that looks at it: a Debug
// build takes a while to synthesise the music.
inline const game::SynthClip& Clip(const std::string& name) {
    static std::map<std::string, game::SynthClip> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        it = cache.emplace(name, game::MakeGameSound(name)).first;
    }
    return it->second;
}

inline double Seconds(const game::SynthClip& clip) {
    return static_cast<double>(clip.samples.size()) / clip.sampleRate;
}

inline double Db(double linear) {
    return 20.0 * std::log10(std::max(linear, 1e-12));
}

inline double Peak(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (std::int16_t v : s) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak / kFullScale;
}

inline double Rms(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    for (std::int16_t v : s) {
        sum += static_cast<double>(v) * v;
    }
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size())) / kFullScale;
}

// RMS of the loudest stretch of `window` samples: how loud a short sound feels at its height.
inline double LoudestRms(const std::vector<std::int16_t>& s, std::size_t window) {
    if (s.size() <= window) {
        return Rms(s);
    }
    double sum = 0.0;
    double best = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
        if (i >= window) {
            sum -= static_cast<double>(s[i - window]) * s[i - window];
        }
        if (i + 1 >= window) {
            best = std::max(best, sum);
        }
    }
    return std::sqrt(best / static_cast<double>(window)) / kFullScale;
}

inline double Mean(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    for (std::int16_t v : s) {
        sum += v;
    }
    return s.empty() ? 0.0 : sum / static_cast<double>(s.size()) / kFullScale;
}

// The q-quantile of |s[i+1] - s[i]| in raw sample units.
inline double StepQuantile(const std::vector<std::int16_t>& s, double q) {
    std::vector<int> steps;
    steps.reserve(s.size());
    for (std::size_t i = 1; i < s.size(); ++i) {
        steps.push_back(std::abs(s[i] - s[i - 1]));
    }
    if (steps.empty()) {
        return 0.0;
    }
    const std::size_t k = static_cast<std::size_t>(q * static_cast<double>(steps.size() - 1));
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(k), steps.end());
    return steps[k];
}

// Curvature |s[i] - 2 s[i-1] + s[i-2]| at the loop point (read around the wrap), and the largest
// curvature within `span` samples on either side of it. A cut-off note tail or a filter restarted
// from rest shows as a kink far sharper than anything near it; a loop played from its own end
// does not.
struct Seam {
    double atSeam;
    double around;
};

inline Seam SeamCurvature(const std::vector<std::int16_t>& s, long span) {
    const long n = static_cast<long>(s.size());
    auto at = [&](long i) { return static_cast<double>(s[static_cast<std::size_t>(((i % n) + n) % n)]); };
    auto curvature = [&](long i) { return std::fabs(at(i) - 2.0 * at(i - 1) + at(i - 2)); };
    Seam seam{std::max(curvature(0), curvature(1)), 0.0};
    for (long i = -span; i <= span; ++i) {
        if (i != 0 && i != 1) {
            seam.around = std::max(seam.around, curvature(i));
        }
    }
    return seam;
}

// A NaN or a blown-up filter upstream freezes the output at one value: look for long flat runs.
inline std::size_t LongestFlatRun(const std::vector<std::int16_t>& s) {
    std::size_t best = s.empty() ? 0 : 1;
    std::size_t run = 1;
    for (std::size_t i = 1; i < s.size(); ++i) {
        run = s[i] == s[i - 1] ? run + 1 : 1;
        best = std::max(best, run);
    }
    return best;
}

// Power at single frequencies (Goertzel) over a stretch of samples, Hann-windowed so strong tones
// nearby leak little. The window is applied once, however many frequencies are asked about.
class Excerpt {
public:
    template <class Sample>
    Excerpt(const Sample* s, std::size_t count, int rate) : windowed_(count), rate_(rate) {
        for (std::size_t i = 0; i < count; ++i) {
            const double w =
                0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(count));
            windowed_[i] = w * static_cast<double>(s[i]);
        }
    }
    double PowerAt(double hz) const {
        const double coeff = 2.0 * std::cos(2.0 * kPi * hz / rate_);
        double s1 = 0.0;
        double s2 = 0.0;
        const double* x = windowed_.data();
        for (std::size_t i = 0; i < windowed_.size(); ++i) {
            const double s0 = x[i] + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return s1 * s1 + s2 * s2 - coeff * s1 * s2;
    }

private:
    std::vector<double> windowed_;
    int rate_;
};

inline void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t j = 0; j < len / 2; ++j) {
                const std::complex<double> u = a[i + j];
                const std::complex<double> v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Share of the clip's power between loHz and hiHz, from Hann-windowed frames averaged together.
inline double BandShare(const std::vector<std::int16_t>& s, int rate, double loHz, double hiHz) {
    constexpr std::size_t kFrame = 4096;
    std::vector<double> power(kFrame / 2, 0.0);
    for (std::size_t start = 0; start < s.size(); start += kFrame / 2) {
        std::vector<std::complex<double>> frame(kFrame);
        for (std::size_t i = 0; i < kFrame; ++i) {
            const double window = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / kFrame);
            frame[i] = start + i < s.size() ? window * s[start + i] : 0.0;
        }
        Fft(frame);
        for (std::size_t k = 0; k < kFrame / 2; ++k) {
            power[k] += std::norm(frame[k]);
        }
    }
    double inside = 0.0;
    double total = 0.0;
    for (std::size_t k = 1; k < kFrame / 2; ++k) {
        const double hz = static_cast<double>(k) * rate / kFrame;
        total += power[k];
        if (hz >= loHz && hz < hiHz) {
            inside += power[k];
        }
    }
    return total > 0.0 ? inside / total : 0.0;
}

} // namespace sound_test
