#pragma once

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
};

}  // namespace tunelot
