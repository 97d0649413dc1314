#include "stick_order/stick_names.h"

#include <unordered_set>

#include "platform/name_folding.h"

namespace tunelot {
namespace {

// FAT drops dots and blanks at the end of a name.
std::string_view WithoutTrailingDotsAndBlanks(std::string_view name) {
  const std::size_t end = name.find_last_not_of(". ");
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

// "Intro.mp3" with 2 gives "Intro (2).mp3"; a name without an extension, or one whose only
// dot is its first character, takes the number at its end. Dots and blanks at the end,
// which FAT drops, go.
std::string NumberedVariant(const std::string& listed, std::size_t number) {
  const std::string_view trimmed = WithoutTrailingDotsAndBlanks(listed);
  const std::string name = trimmed.empty() ? listed : std::string(trimmed);
  const std::size_t dot = name.rfind('.');
  const std::string suffix = " (" + std::to_string(number) + ")";
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace

// Every file system Windows writes to (NTFS too) takes names that differ only in case as one.
NameRules NameRulesOf(FileSystemKind kind) {
#ifdef _WIN32
  static_cast<void>(kind);
  return NameRules::Caseless;
#else
  return PlaysInWritingOrder(kind) ? NameRules::Caseless : NameRules::Exact;
#endif
}

bool PlaysInWritingOrder(FileSystemKind kind) { return kind != FileSystemKind::Other; }

std::string StickNameKey(std::string_view name, NameRules rules) {
  if (rules == NameRules::Exact) return std::string(name);
  return FoldedName(WithoutTrailingDotsAndBlanks(name));
}

DistinctNames MakeNamesDistinct(const std::vector<std::string>& names, NameRules rules) {
  std::unordered_set<std::string> listed;
  for (const std::string& name : names) listed.insert(StickNameKey(name, rules));
  std::unordered_set<std::string> taken;
  DistinctNames distinct;
  distinct.names.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (taken.insert(StickNameKey(names[i], rules)).second) {
      distinct.names.push_back(names[i]);
      continue;
    }
    for (std::size_t number = 2;; ++number) {
      std::string variant = NumberedVariant(names[i], number);
      const std::string key = StickNameKey(variant, rules);
      if (listed.count(key) != 0 || !taken.insert(key).second) continue;
      distinct.renamings.push_back({i, names[i], variant});
      distinct.names.push_back(std::move(variant));
      break;
    }
  }
  return distinct;
}

}  // namespace tunelot
