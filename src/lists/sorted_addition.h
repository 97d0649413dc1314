#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lists/file_list.h"
#include "platform/collation.h"
#include "platform/path_style.h"

namespace tunelot {

// Found paths on their way into a list that stands in its collation order.
struct SortedAddition {
  // The paths that AppendNewPaths would append, in their order.
  std::vector<std::string> paths;
  // The order, for FileList::Reorder once the paths are appended, that SortByCollation
  // would then give.
  std::vector<std::size_t> order;
};

// Works out what AppendNewPaths and then SortByCollation would make of the list, only
// reading it, so that the work can run on another thread while a view still paints the
// list. The new paths are moved out of `found`, so they are never held twice.
SortedAddition PlanSortedAddition(const FileList& list, std::vector<std::string> found,
                                  const Collator& collator, PathStyle style = kNativePathStyle);

// Appends the planned paths and puts the list in the planned order, so that its observers
// hear of one change. The list must stand as it was planned from: another number of
// entries throws std::invalid_argument. Gives the number appended.
std::size_t TakeSortedAddition(FileList& list, SortedAddition addition);

}  // namespace tunelot
