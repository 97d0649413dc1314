#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <stdlib.h>

#include "platform/wide_text.h"

namespace tunelot::testing {

#ifdef _WIN32
std::filesystem::path FsPath(const std::string& path) {
  const std::optional<std::u16string> wide = Utf16FromUtf8(path);
  if (!wide) throw std::runtime_error("not UTF-8: " + path);
  return std::filesystem::path(*wide);
}

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tunelot-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder)) {
      path_ = Utf8FromUtf16(folder.u16string());
      return;
    }
  }
  throw std::runtime_error("no new temporary folder");
}

std::string TempDir::operator/(const std::string& relative) const {
  std::string joined = path_ + "\\" + relative;
  std::replace(joined.begin(), joined.end(), '/', '\\');
  return joined;
}
#else
std::filesystem::path FsPath(const std::string& path) { return path; }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tunelot-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

std::string TempDir::operator/(const std::string& relative) const { return path_ + "/" + relative; }
#endif

TempDir::~TempDir() {
  std::error_code ignored;
  // Folders made unreadable by a test are made readable again so they can go.
  for (auto it = std::filesystem::recursive_directory_iterator(
           FsPath(path_), std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(FsPath(path_), ignored);
}

void WriteFile(const std::string& path, const std::string& content) {
  const std::filesystem::path target = FsPath(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tunelot::testing
