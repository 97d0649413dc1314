#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "actions/source_transform.h"

namespace tunelot {

// Evens out the loudness of the copies: changes each song's copy by the whole steps of
// global_gain planned for its source (see PlanGain), losslessly, without decoding. Sources
// without a plan, or planned 0 steps, and anything that is not MP3 audio pass unchanged.
class LoudnessTransform : public SourceTransform {
 public:
  explicit LoudnessTransform(std::unordered_map<std::string, int> stepsBySource);

  void Apply(const std::string& source, std::vector<unsigned char>& bytes) const override;
  // A gain change rewrites frames in place: the size stays.
  std::optional<std::uint64_t> SizeAfter(const std::string&, std::uint64_t size) const override {
    return size;
  }

 private:
  std::unordered_map<std::string, int> stepsBySource_;
};

}  // namespace tunelot
