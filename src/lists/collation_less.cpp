#include "lists/collation_less.h"

namespace tunelot {

bool CollationLess::operator()(const Entry& a, const Entry& b) {
  if (&a != first_) {
    firstKey_.clear();
    collator_.AppendKey(a.path, firstKey_);
    first_ = &a;
  }
  return CollatesBefore(firstKey_, a.path, KeyOfSecond(b), b.path);
}

const std::string& CollationLess::KeyOfSecond(const Entry& entry) {
  const auto found = kept_.find(&entry);
  if (found != kept_.end()) return found->second;
  if (kept_.size() < kKeptKeys)
    return kept_.emplace(&entry, collator_.Key(entry.path)).first->second;
  scratch_.clear();
  collator_.AppendKey(entry.path, scratch_);
  return scratch_;
}

}  // namespace tunelot
