#include "loudness/gain_plan.h"

#include <algorithm>
#include <cmath>

#include "mpeg/gain_adjustment.h"

namespace tunelot {
namespace {

// The most steps up that keep `peak` at or below 1.0: each step multiplies it by 2^(1/4).
int StepsToFullScale(double peak) {
  if (peak <= 0) return kMaxGlobalGain;
  // The margin keeps a peak that reaches full scale exactly from being refused by rounding.
  return static_cast<int>(std::floor(4 * std::log2(1 / peak) + 1e-9));
}

}  // namespace

GainPlan PlanGain(const LoudnessMeasurement& measurement, double targetLufs) {
  GainPlan plan;
  if (!measurement.measured) return plan;
  plan.steps =
      static_cast<int>(std::lround((targetLufs - measurement.integratedLufs) / kGainStepDb));
  if (plan.steps > 0) {
    const int allowed = std::max(0, StepsToFullScale(measurement.peak));
    if (allowed < plan.steps) {
      plan.steps = allowed;
      plan.heldByPeak = true;
    }
  }
  return plan;
}

}  // namespace tunelot
