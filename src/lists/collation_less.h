#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "lists/file_list.h"
#include "platform/collation.h"

namespace tunelot {

// The input list's order of two entries: their paths by the collation, as SortByCollation
// orders them, and paths with equal keys by their bytes. Binary searches ask about the same entries
// again and again (the one searched for, the middle entries of the list), so it keeps the key of
// the entry last given first and the keys of up to kKeptKeys entries given second. Entries are told
// apart by their address: use one only while the list does not change.
class CollationLess {
 public:
  static constexpr std::size_t kKeptKeys = 16384;

  explicit CollationLess(const Collator& collator) : collator_(collator) {}
  bool operator()(const Entry& a, const Entry& b);

 private:
  const std::string& KeyOfSecond(const Entry& entry);

  const Collator& collator_;
  const Entry* first_ = nullptr;
  std::string firstKey_;
  std::string scratch_;
  std::unordered_map<const Entry*, std::string> kept_;
};

}  // namespace tunelot
