// Putting sounds together and getting them ready for the speaker: mixing at offsets (wrapping for
// loops), fades, DC removal, soft limiting and the final 16-bit conversion.
#pragma once

#include "core/sounds/Synth.h"

namespace game::synth {

// Adds src into dst from sample `at`, growing dst when src runs past its end.
void MixInto(Buffer& dst, const Buffer& src, std::size_t at, float gain = 1.0f);
// Adds src into dst from sample `at`, wrapping past the end to the start: a note that rings over
// the loop point is heard at the start of the next pass.
void MixWrapped(Buffer& dst, const Buffer& src, std::size_t at, float gain = 1.0f);

void Scale(Buffer& buf, float gain);
float Peak(const Buffer& buf);
double Rms(const Buffer& buf);

// Raised-cosine edges, so a one-shot starts and ends on zero without a click.
void FadeIn(Buffer& buf, double seconds);
void FadeOut(Buffer& buf, double seconds);

// Drops a one-shot's inaudible lead-in (which would only delay it) and its inaudible end: all
// before the first and after the last sample within `belowPeakDb` of the peak, give or take a
// few milliseconds for the fades.
void TrimSilence(Buffer& buf, double belowPeakDb);

// One-shots: a 10 Hz high-pass. Loops: subtracting the mean, which keeps them exactly periodic.
void BlockDc(Buffer& buf);
void RemoveMean(Buffer& buf);

// Scales the peak to 1, then bends everything above `knee` smoothly towards 1: tames the few
// coinciding transients of a dense mix so its body can sit louder.
void SoftLimit(Buffer& buf, float knee);
void NormalizePeak(Buffer& buf, float peak);

// NaN (a bug upstream) becomes silence rather than garbage; anything past full scale is clipped.
std::vector<std::int16_t> ToPcm16(const Buffer& buf);

} // namespace game::synth
