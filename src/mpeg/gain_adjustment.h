#pragma once

#include <cstddef>
#include <span>

namespace tunelot {

// Each step of global_gain scales the decoded samples by 2^(1/4): 20·log10(2)/4, about 1.5 dB.
inline constexpr double kGainStepDb = 1.5051499783199060;
inline constexpr int kMaxGlobalGain = 255;

struct GainAdjustment {
  int steps = 0;                    // added to every audio granule's global_gain
  std::size_t frames = 0;           // the audio frames changed
  std::size_t clampedGranules = 0;  // granules lowered below 0, left at 0 (near silence)
};

// Makes a song louder or softer by `steps` of 1.5 dB without decoding it: adds `steps` to the
// global_gain of every granule and channel of its Layer III audio frames, in place, and
// recomputes the CRC of protected frames whose CRC was right. Every other byte stays as it
// was: the tags, the Xing/Info/VBRI frame, junk between frames, a frame cut short at the end,
// and anything that is not Layer III. A song is raised by fewer steps where its loudest
// granule would pass 255, so that all its frames move alike.
GainAdjustment AdjustGlobalGain(std::span<unsigned char> bytes, int steps);

}  // namespace tunelot
