#include "loudness/gain_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tunelot {
namespace {

LoudnessMeasurement Measured(double lufs, double peakDb) {
  return {.measured = true, .integratedLufs = lufs, .peak = std::pow(10, peakDb / 20)};
}

TEST(GainPlanTest, RoundsToWholeStepsAndHoldsBackWhatWouldClip) {
  const struct {
    const char* what;
    LoudnessMeasurement measurement;
    double target;
    int steps;
    bool heldByPeak;
  } cases[] = {
      {"at the target", Measured(-18, -6), -18, 0, false},
      {"a step too quiet", Measured(-19.5, -6), -18, 1, false},
      {"under half a step off", Measured(-18.7, -6), -18, 0, false},
      {"over half a step off", Measured(-18.8, -6), -18, 1, false},
      {"loud, lowered", Measured(-8, -0.1), -18, -7, false},
      {"quiet, raised to its peak's room", Measured(-30, -12.5), -18, 8, false},
      {"quiet, held back by its peak", Measured(-30, -6), -18, 3, true},
      {"peak at full scale: not raised", Measured(-25, 0), -18, 0, true},
      {"peak over full scale: not raised", Measured(-25, 1.5), -18, 0, true},
      {"peak over full scale: lowered as planned", Measured(-10, 1.5), -18, -5, false},
      {"peak exactly 4 steps below full scale", Measured(-30, -4 * 1.5051499783199060), -18, 4,
       true},
      {"EBU R128's broadcast level", Measured(-14, -3), -23, -6, false},
      {"a loud target", Measured(-20, -9), -14, 4, false},
      {"silent peak", Measured(-40, -200), -18, 15, false},
  };
  for (const auto& c : cases) {
    const GainPlan plan = PlanGain(c.measurement, c.target);
    EXPECT_EQ(plan.steps, c.steps) << c.what;
    EXPECT_EQ(plan.heldByPeak, c.heldByPeak) << c.what;
  }
}

TEST(GainPlanTest, LeavesASongThatCouldNotBeMeasured) {
  const LoudnessMeasurement failed{.failure = "This is not MPEG audio."};
  const GainPlan plan = PlanGain(failed, kReferenceLufs);
  EXPECT_EQ(plan.steps, 0);
  EXPECT_FALSE(plan.heldByPeak);
}

TEST(GainPlanTest, OffersTheReplayGainReferenceAmongTheTargets) {
  EXPECT_EQ(kReferenceLufs, -18.0);
  EXPECT_NE(std::find(kLoudnessTargets.begin(), kLoudnessTargets.end(), kReferenceLufs),
            kLoudnessTargets.end());
}

}  // namespace
}  // namespace tunelot
