#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "lists/file_list.h"
#include "platform/path_style.h"

namespace tunelot {

// Two paths are the same file for a list when their keys match: leading and trailing
// codes 0 to 32 cut; under Windows rules, whose file names ignore case, a to z turned
// into capitals as well. POSIX names differ by case, so there nothing else changes.
std::string DuplicateKey(std::string_view path, PathStyle style = kNativePathStyle);

// Whether the list holds an entry equal to `path` by the duplicate test.
bool ListContains(std::string_view path, const FileList& list, PathStyle style = kNativePathStyle);

// The keys of a list's paths, for testing many paths against it at once.
class DuplicateSet {
 public:
  explicit DuplicateSet(const FileList& list, PathStyle style = kNativePathStyle);
  bool Contains(std::string_view path) const;
  void Add(std::string_view path);

 private:
  PathStyle style_;
  std::unordered_set<std::string> keys_;
};

}  // namespace tunelot
