#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lists/file_list.h"

namespace tunelot {

// Moves the selected entries that the receiving list does not hold by the duplicate test
// to the end of the receiving list, as new entries holding only their paths, and removes
// them from the giving list. Held ones stay, unselected. Afterwards exactly one giving
// entry is selected: the one now at the index of the last selected entry, clamped to the
// list, or the first when nothing was selected.
void MoveSelected(FileList& giving, FileList& receiving);

// Whether entry `a` goes before entry `b` in a list's standing order.
using EntryLess = std::function<bool(const Entry& a, const Entry& b)>;

// The order, for FileList::Reorder, that puts the entries from index `first` on at their
// places among the entries before them, which stand in the order of `less`: the order that
// a stable sort of the whole list by `less` gives, found with one binary search for each
// placed entry instead of a sort. Only reads the list.
std::vector<std::size_t> OrderWithAppendedPlaced(const FileList& list, std::size_t first,
                                                 const EntryLess& less);

// Reorders the list by OrderWithAppendedPlaced; nothing when nothing follows `first`.
void PlaceAppended(FileList& list, std::size_t first, const EntryLess& less);

// Moves the entry at `from` with everything it holds so that it stands at `to` of the
// resulting list, and gives it the focus mark. Nothing happens when `from` is `to` or
// kNone; any other index outside the list throws std::out_of_range and changes nothing.
void MoveEntry(FileList& list, std::ptrdiff_t from, std::ptrdiff_t to);

// Moves the current entry one place up; nothing when there is none or it is the first.
void MoveCurrentUp(FileList& list);

// Moves the current entry one place down; nothing when it is the last. With nothing
// selected the first entry becomes selected.
void MoveCurrentDown(FileList& list);

}  // namespace tunelot
