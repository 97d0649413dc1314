#include "lists/moving.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "lists/duplicate_test.h"

namespace tunelot {
namespace {

std::size_t LastSelectedIndex(const FileList& list) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    if (list.At(i).selected) last = i;
  }
  return last;
}

// The duplicate keys of the receiving list that selected giving entries may meet. A set
// of all of a long list's keys costs far more than looking its paths up in a set of the
// few selected ones, so the set is built from the smaller side.
DuplicateSet HeldKeys(const FileList& giving, const FileList& receiving) {
  if (receiving.Count() <= giving.SelectedCount()) return DuplicateSet(receiving);
  DuplicateSet wanted{FileList()};
  for (const Entry& entry : giving.Entries()) {
    if (entry.selected) wanted.Add(entry.path);
  }
  DuplicateSet held{FileList()};
  for (const Entry& entry : receiving.Entries()) {
    if (wanted.Contains(entry.path)) held.Add(entry.path);
  }
  return held;
}

// Compared with the receiving list as it was, so equal selected paths all move.
void KeepHeldEntries(FileList& giving, const FileList& receiving) {
  const DuplicateSet held = HeldKeys(giving, receiving);
  for (std::size_t i = 0; i < giving.Count(); ++i) {
    if (giving.At(i).selected && held.Contains(giving.At(i).path)) giving.SetSelected(i, false);
  }
}

void AppendSelectedPaths(const FileList& giving, FileList& receiving) {
  UpdateBracket bracket(receiving);
  for (const Entry& entry : giving.Entries()) {
    if (entry.selected) receiving.Append(Entry(entry.path));
  }
}

void SelectClamped(FileList& list, std::size_t index) {
  if (list.Empty()) return;
  list.SetSelected(std::min(index, list.Count() - 1), true);
}

std::size_t CheckedIndex(const FileList& list, std::ptrdiff_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.Count()) {
    throw std::out_of_range("MoveEntry: index outside the list");
  }
  return static_cast<std::size_t>(index);
}

// Where an appended entry goes: before the ordered entry at `place`.
struct Placement {
  std::size_t place;
  std::size_t index;
};

std::vector<Placement> PlacesOfAppended(const std::vector<Entry>& entries, std::size_t first,
                                        const EntryLess& less) {
  const auto ordered = entries.begin() + static_cast<std::ptrdiff_t>(first);
  std::vector<Placement> placements;
  placements.reserve(entries.size() - first);
  for (std::size_t index = first; index < entries.size(); ++index) {
    // After ordered entries that compare equal, as a stable sort leaves them.
    const auto place = std::upper_bound(entries.begin(), ordered, entries[index], less);
    placements.push_back({static_cast<std::size_t>(place - entries.begin()), index});
  }
  // Appended entries bound for the same gap are ordered among themselves; the comparison
  // runs only between those.
  std::stable_sort(placements.begin(), placements.end(),
                   [&](const Placement& a, const Placement& b) {
                     if (a.place != b.place) return a.place < b.place;
                     return less(entries[a.index], entries[b.index]);
                   });
  return placements;
}

std::vector<std::size_t> MergedOrder(std::size_t first, const std::vector<Placement>& placements) {
  std::vector<std::size_t> order;
  order.reserve(first + placements.size());
  std::size_t next = 0;
  for (const Placement& placement : placements) {
    while (next < placement.place) order.push_back(next++);
    order.push_back(placement.index);
  }
  while (next < first) order.push_back(next++);
  return order;
}

}  // namespace

std::vector<std::size_t> OrderWithAppendedPlaced(const FileList& list, std::size_t first,
                                                 const EntryLess& less) {
  first = std::min(first, list.Count());
  return MergedOrder(first, PlacesOfAppended(list.Entries(), first, less));
}

void PlaceAppended(FileList& list, std::size_t first, const EntryLess& less) {
  if (first >= list.Count()) return;
  list.Reorder(OrderWithAppendedPlaced(list, first, less));
}

void MoveSelected(FileList& giving, FileList& receiving) {
  UpdateBracket bracket(giving);
  const std::size_t last = LastSelectedIndex(giving);
  KeepHeldEntries(giving, receiving);
  AppendSelectedPaths(giving, receiving);
  giving.RemoveSelected();
  SelectClamped(giving, last);
}

void MoveEntry(FileList& list, std::ptrdiff_t from, std::ptrdiff_t to) {
  if (from == to || from == kNone) return;
  const std::size_t source = CheckedIndex(list, from);
  const std::size_t target = CheckedIndex(list, to);
  UpdateBracket bracket(list);
  list.Insert(target, list.Take(source));
  list.SetFocused(static_cast<std::ptrdiff_t>(target));
}

void MoveCurrentUp(FileList& list) {
  const std::ptrdiff_t current = list.CurrentIndex();
  if (current < 1) return;
  UpdateBracket bracket(list);
  MoveEntry(list, current, current - 1);
  list.SetSelected(static_cast<std::size_t>(current - 1), true);
}

void MoveCurrentDown(FileList& list) {
  const std::ptrdiff_t current = list.CurrentIndex();
  if (current >= static_cast<std::ptrdiff_t>(list.Count()) - 1) return;
  UpdateBracket bracket(list);
  MoveEntry(list, current, current + 1);
  list.SetSelected(static_cast<std::size_t>(current + 1), true);
}

}  // namespace tunelot
