#include "loudness/loudness_transform.h"

#include <new>
#include <utility>

#include "mpeg/gain_adjustment.h"

namespace tunelot {

LoudnessTransform::LoudnessTransform(std::unordered_map<std::string, int> stepsBySource)
    : stepsBySource_(std::move(stepsBySource)) {}

void LoudnessTransform::Apply(const std::string& source, std::vector<unsigned char>& bytes) const {
  const auto plan = stepsBySource_.find(source);
  if (plan == stepsBySource_.end() || plan->second == 0) return;
  try {
    AdjustGlobalGain(bytes, plan->second);
  } catch (const std::bad_alloc&) {
    // Memory runs out before the walk begins, if at all: the copy stays as the source was.
  }
}

}  // namespace tunelot
