#pragma once

#include <array>

#include "loudness/loudness_measurement.h"

namespace tunelot {

// ReplayGain 2.0's reference loudness, the default target.
inline constexpr double kReferenceLufs = -18.0;
// The targets a user may choose: EBU R128's broadcast level (quieter, most songs lowered),
// the ReplayGain 2.0 reference, and two louder ones for a noisy car, where more songs are
// held back by their peak.
inline constexpr std::array<double, 4> kLoudnessTargets = {-23.0, -18.0, -16.0, -14.0};

struct GainPlan {
  int steps = 0;            // of global_gain, each about 1.5 dB
  bool heldByPeak = false;  // raised less than the target asks, so that its peak does not clip
};

// The whole steps that bring a song nearest to `targetLufs`, no more upwards than keeps its
// sample peak at or below full scale; a song already over full scale is not raised. A song
// that could not be measured is left as it is.
GainPlan PlanGain(const LoudnessMeasurement& measurement, double targetLufs);

}  // namespace tunelot
