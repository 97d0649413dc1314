#include "lists/collation_less.h"

namespace tunelot {

bool CollationLess::operator()(const Entry& a, const Entry& b) {
  if (&a != first_) {
    firstText_.Set(a.path);
    first_ = &a;
  }
  secondText_.Set(b.path);
  const int compared = collator_.Compare(firstText_, secondText_);
  return compared != 0 ? compared < 0 : a.path < b.path;
}

}  // namespace tunelot
