#pragma once

#include <cstdint>

#include "lists/file_list.h"

namespace tunelot {

// Remembers that a list stood in its sorted order at one revision of its entries. A change
// that cannot unsort the list (entries removed, selection changed) may renew the mark
// without a sort; any other change of the entries, such as a sort by another order, ends it.
class SortedMark {
 public:
  void Set(const FileList& list) {
    revision_ = list.Revision();
    set_ = true;
  }
  bool Holds(const FileList& list) const { return set_ && revision_ == list.Revision(); }

 private:
  std::uint64_t revision_ = 0;
  bool set_ = false;
};

}  // namespace tunelot
