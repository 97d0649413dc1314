/*
 * Gives paths the key by which they count as the same file, and tests paths against a list's
 * entries by it. ListContains rebuilds every entry's key on each call, while DuplicateSet builds
 * them once; Add lets paths accepted in one pass count against later ones.
 */
#include "lists/duplicate_test.h"

#include "lists/text_rules.h"

namespace tunelot {

std::string DuplicateKey(std::string_view path, PathStyle style) {
  const std::string_view trimmed = TrimControls(path);
  return style == PathStyle::Windows ? AsciiUpper(trimmed) : std::string(trimmed);
}

bool ListContains(std::string_view path, const FileList& list, PathStyle style) {
  const std::string key = DuplicateKey(path, style);
  for (const Entry& entry : list.Entries()) {
    if (DuplicateKey(entry.path, style) == key) return true;
  }
  return false;
}

DuplicateSet::DuplicateSet(const FileList& list, PathStyle style) : style_(style) {
  // Reserves room for as many keys again, so Adds of a like number insert without rehashing.
  keys_.reserve(list.Count() * 2);
  for (const Entry& entry : list.Entries()) keys_.insert(DuplicateKey(entry.path, style_));
}

bool DuplicateSet::Contains(std::string_view path) const {
  return keys_.count(DuplicateKey(path, style_)) != 0;
}

void DuplicateSet::Add(std::string_view path) { keys_.insert(DuplicateKey(path, style_)); }

}  // namespace tunelot
