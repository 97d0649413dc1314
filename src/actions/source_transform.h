#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tunelot {

// One step that turns a source song into the bytes the stick should hold (tags a car
// player stumbles on left out, loudness evened out). Steps work on a copy in memory: a
// source file is never written. Steps may run on worker threads, one song each at a time.
class SourceTransform {
 public:
  virtual ~SourceTransform() = default;
  // Rewrites `bytes`, the content of `source` as read or as the previous step left it. A
  // step that does not apply to these bytes leaves them as they are; it throws nothing.
  virtual void Apply(const std::string& source, std::vector<unsigned char>& bytes) const = 0;
  // The size of what the step makes of `source` when the steps before it made `size` bytes
  // of it, told without turning the song (from its tags, say), so that the fit of a long
  // list does not read every song whole; nullopt when the step cannot tell that way.
  virtual std::optional<std::uint64_t> SizeAfter(const std::string& /*source*/,
                                                 std::uint64_t /*size*/) const {
    return std::nullopt;
  }
};

}  // namespace tunelot
