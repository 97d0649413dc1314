#include "actions/content_copier.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace tunelot {
namespace {

namespace fs = std::filesystem;

// A name no other copy, of this program or another run of it, takes at the same time.
fs::path ScratchPath() {
  static std::atomic<unsigned> counter{0};
  static const unsigned run = std::random_device{}();
  return fs::temp_directory_path() /
         ("tunelot-copy-" + std::to_string(run) + "-" + std::to_string(counter++) + ".mp3");
}

bool WriteScratch(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

std::optional<std::int64_t> ModifiedSeconds(const std::string& source) {
  std::error_code error;
  const auto time = fs::last_write_time(source, error);
  if (error) return std::nullopt;
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace

bool ContentCopier::CopyAndFlush(const std::string& source, const std::string& target) {
  if (!content_ || content_->IsPlainCopy()) return copier_.CopyAndFlush(source, target);
  std::vector<unsigned char> bytes;
  if (!content_->BytesOf(source, bytes).ok()) return false;
  const auto modified = ModifiedSeconds(source);
  if (!modified) return false;
  const fs::path scratch = ScratchPath();
  bool copied = WriteScratch(scratch, bytes) && copier_.CopyAndFlush(scratch.string(), target) &&
                copier_.SetModifiedTime(target, *modified);
  std::error_code ignored;
  fs::remove(scratch, ignored);
  return copied;
}

}  // namespace tunelot
