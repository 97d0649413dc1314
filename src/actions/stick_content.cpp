#include "actions/stick_content.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tunelot {
namespace {

struct Stamp {
  std::int64_t size;
  std::int64_t modified;
};

std::optional<Stamp> StampOf(const std::string& source) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(source, error);
  if (error) return std::nullopt;
  const auto modified = std::filesystem::last_write_time(source, error);
  if (error) return std::nullopt;
  return Stamp{static_cast<std::int64_t>(size),
               static_cast<std::int64_t>(modified.time_since_epoch().count())};
}

}  // namespace

void StickContent::Add(std::shared_ptr<const SourceTransform> step) {
  steps_.push_back(std::move(step));
}

ContentStep StickContent::StepFor(const std::string& source) const {
  if (IsPlainCopy()) return {};
  return [this, source](std::vector<unsigned char>& bytes) {
    for (const auto& step : steps_) step->Apply(source, bytes);
  };
}

WriteOutcome StickContent::BytesOf(const std::string& source,
                                   std::vector<unsigned char>& bytes) const {
  WriteOutcome outcome = ReadSource(source, bytes);
  if (outcome.ok() && !IsPlainCopy()) StepFor(source)(bytes);
  return outcome;
}

std::optional<std::uint64_t> StickContent::SizeOf(const std::string& source) const {
  // The system would read the path only up to a NUL and size another file.
  if (source.find('\0') != std::string::npos) return std::nullopt;
  const std::optional<Stamp> stamp = StampOf(source);
  if (!stamp) return std::nullopt;
  if (IsPlainCopy()) return static_cast<std::uint64_t>(stamp->size);
  {
    const std::lock_guard lock(knownLock_);
    const auto found = known_.find(source);
    if (found != known_.end() && found->second.size == stamp->size &&
        found->second.modified == stamp->modified) {
      return found->second.bytes;
    }
  }
  std::optional<std::uint64_t> size =
      SizeFromSteps(source, static_cast<std::uint64_t>(stamp->size));
  if (!size) {
    std::vector<unsigned char> bytes;
    if (!BytesOf(source, bytes).ok()) return std::nullopt;
    size = bytes.size();
  }
  const std::lock_guard lock(knownLock_);
  known_[source] = {stamp->size, stamp->modified, *size};
  return size;
}

std::optional<std::uint64_t> StickContent::SizeFromSteps(const std::string& source,
                                                         std::uint64_t size) const {
  std::optional<std::uint64_t> after = size;
  for (const auto& step : steps_) {
    after = step->SizeAfter(source, *after);
    if (!after) break;
  }
  return after;
}

}  // namespace tunelot
