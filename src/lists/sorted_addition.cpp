#include "lists/sorted_addition.h"

#include <stdexcept>
#include <utility>

#include "lists/folder_scan.h"
#include "lists/list_order.h"

namespace tunelot {

SortedAddition PlanSortedAddition(const FileList& list, std::vector<std::string> found,
                                  const Collator& collator, PathStyle style) {
  // The duplicate test's keys are gone before the sort keys are made.
  KeepNewPaths(list, found, style);
  SortedAddition addition;
  addition.order = CollationOrderWithAppended(list, found, collator);
  addition.paths = std::move(found);
  return addition;
}

std::size_t TakeSortedAddition(FileList& list, SortedAddition addition) {
  if (addition.order.size() != list.Count() + addition.paths.size()) {
    throw std::invalid_argument("TakeSortedAddition: the list changed since it was planned");
  }
  const std::size_t appended = addition.paths.size();
  UpdateBracket bracket(list);
  list.AppendPaths(std::move(addition.paths));
  list.Reorder(addition.order);
  return appended;
}

}  // namespace tunelot
