#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "actions/source_transform.h"
#include "platform/target_writing.h"

namespace tunelot {

// What the stick should hold for each source: the source's bytes turned by a chain of
// steps, in the order added. Without steps the stick holds the source's own bytes and a
// copy takes the plain, fastest way. The copy writes these bytes, and its read-backs, the
// check after the job and the fit of a list all go by them. Safe to use from several
// threads at once.
class StickContent {
 public:
  void Add(std::shared_ptr<const SourceTransform> step);
  bool IsPlainCopy() const { return steps_.empty(); }

  // The steps as one for `source`, for WriteTarget; empty for a plain copy.
  ContentStep StepFor(const std::string& source) const;

  // The bytes the stick should hold for `source`. The outcome of reading the source.
  WriteOutcome BytesOf(const std::string& source, std::vector<unsigned char>& bytes) const;

  // How many bytes the stick's copy of `source` has; nullopt when the source cannot be
  // read (its copy then reports why). With steps, told by the steps where each can tell
  // without turning the song, otherwise the source is read and turned; once for each size
  // and modification time it has, then the answer is kept.
  std::optional<std::uint64_t> SizeOf(const std::string& source) const;

 private:
  std::optional<std::uint64_t> SizeFromSteps(const std::string& source, std::uint64_t size) const;

  struct Known {
    std::int64_t size;
    std::int64_t modified;
    std::uint64_t bytes;
  };

  std::vector<std::shared_ptr<const SourceTransform>> steps_;
  mutable std::mutex knownLock_;
  mutable std::map<std::string, Known> known_;
};

}  // namespace tunelot
