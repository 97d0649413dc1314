#pragma once

#include "lists/file_list.h"
#include "platform/collation.h"

namespace tunelot {

// The input list's order of two entries: their paths by the collation, as SortByCollation
// orders them, and paths with equal keys by their bytes. It compares the paths directly,
// without keys, which costs far less when each entry is met only a few times, as in placing
// a few entries into a sorted list. A binary search gives the entry searched for first
// again and again, so its prepared text is kept; entries are told apart by their address,
// so use one only while the list does not change.
class CollationLess {
 public:
  explicit CollationLess(const Collator& collator) : collator_(collator) {}
  bool operator()(const Entry& a, const Entry& b);

 private:
  const Collator& collator_;
  const Entry* first_ = nullptr;
  CollationText firstText_;
  CollationText secondText_;
};

}  // namespace tunelot
