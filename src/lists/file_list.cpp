/*
 * Keeps a list's entries and columns and tells observers of each change. Every mutator ends in
 * Changed with the kind of change; inside a BeginUpdate/EndUpdate bracket the kinds are gathered
 * into one mask and sent once by the outermost EndUpdate. Changes to the entries or their order
 * also bump a revision counter at once, bracket or not.
 */
#include "lists/file_list.h"

#include <algorithm>
#include <stdexcept>

namespace tunelot {

// Column 0, the paths' column, is the one list column sized automatically.
FileList::FileList(std::string firstCaption) {
  Column first;
  first.caption = std::move(firstCaption);
  first.autoSize = true;
  columns_.push_back(std::move(first));
}

void FileList::Append(Entry entry) {
  entries_.push_back(std::move(entry));
  Changed(kEntries);
}

void FileList::AppendPaths(std::vector<std::string> paths) {
  if (paths.empty()) return;
  // Room for all at once, yet growing as push_back would, so that many small calls stay linear.
  const std::size_t needed = entries_.size() + paths.size();
  if (needed > entries_.capacity()) entries_.reserve(std::max(needed, 2 * entries_.capacity()));
  for (std::string& path : paths) entries_.emplace_back(std::move(path));
  Changed(kEntries);
}

void FileList::Insert(std::size_t index, Entry entry) {
  if (index > entries_.size()) throw std::out_of_range("FileList::Insert");
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
  Changed(kEntries);
}

Entry FileList::Take(std::size_t index) {
  // at() throws for a bad index before anything is erased or notified.
  Entry entry = std::move(entries_.at(index));
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  Changed(kEntries);
  return entry;
}

void FileList::Replace(std::size_t index, Entry entry) {
  entries_.at(index) = std::move(entry);
  Changed(kEntries);
}

void FileList::RemoveSelected() {
  const auto removed =
      std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.selected; });
  // Nothing selected leaves the list untouched and sends no change.
  if (removed == entries_.end()) return;
  entries_.erase(removed, entries_.end());
  Changed(kEntries);
}

void FileList::Clear() {
  if (entries_.empty()) return;
  entries_.clear();
  Changed(kEntries);
}

void FileList::Reorder(const std::vector<std::size_t>& order) {
  // The whole permutation is checked first, so a bad order throws before any entry has moved. For
  // entries {a, b, c}, the order {0, 0, 2} fails because 0 comes twice.
  if (order.size() != entries_.size()) throw std::invalid_argument("FileList::Reorder");
  std::vector<bool> done(entries_.size());
  for (std::size_t index : order) {
    if (index >= done.size() || done[index]) throw std::invalid_argument("FileList::Reorder");
    done[index] = true;
  }
  // Each cycle of the permutation turns in place, so a long list is never held twice.
  done.assign(done.size(), false);
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (done[start]) continue;
    Entry first = std::move(entries_[start]);
    std::size_t to = start;
    // order[to] names the entry that belongs at `to`. With order {2, 0, 1}: slot 0 takes entry 2,
    // slot 2 takes entry 1, and then order[1] is 0, the start, so slot 1 gets the saved first
    // entry, giving {c, a, b}.
    for (std::size_t from = order[to]; from != start; from = order[to]) {
      entries_[to] = std::move(entries_[from]);
      done[to] = true;
      to = from;
    }
    entries_[to] = std::move(first);
    done[to] = true;
  }
  Changed(kOrder);
}

void FileList::SetSelected(std::size_t index, bool selected) {
  Entry& entry = entries_.at(index);
  if (entry.selected == selected) return;
  entry.selected = selected;
  Changed(kSelection);
}

void FileList::SelectAll() {
  for (Entry& entry : entries_) entry.selected = true;
  Changed(kSelection);
}

void FileList::ClearSelection() {
  for (Entry& entry : entries_) entry.selected = false;
  Changed(kSelection);
}

std::size_t FileList::SelectedCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.selected; }));
}

std::ptrdiff_t FileList::CurrentIndex() const {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.selected; });
  return found == entries_.end() ? kNone : found - entries_.begin();
}

std::ptrdiff_t FileList::FocusedIndex() const {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.focused; });
  return found == entries_.end() ? kNone : found - entries_.begin();
}

void FileList::SetFocused(std::ptrdiff_t index) {
  // at() checks the range only, so a bad index throws before any focus flag changes.
  if (index != kNone) entries_.at(static_cast<std::size_t>(index));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    entries_[i].focused = static_cast<std::ptrdiff_t>(i) == index;
  }
  Changed(kSelection);
}

void FileList::AddColumn(std::string caption) {
  Column column;
  column.caption = std::move(caption);
  columns_.push_back(std::move(column));
  Changed(kColumns);
}

void FileList::SetColumnCaption(std::size_t index, std::string caption) {
  columns_.at(index).caption = std::move(caption);
  Changed(kColumns);
}

void FileList::SetColumnWidth(std::size_t index, int width) {
  columns_.at(index).width = width;
  Changed(kColumns);
}

void FileList::BeginUpdate() { ++updateDepth_; }

void FileList::EndUpdate() {
  // An EndUpdate with no bracket open is ignored rather than taking the depth below zero.
  if (updateDepth_ == 0) return;
  // Inner brackets only step down; the outermost one sends the gathered mask once, and sends
  // nothing if no change came in.
  if (--updateDepth_ > 0 || pending_ == 0) return;
  const unsigned change = pending_;
  pending_ = 0;
  Notify(change);
}

void FileList::AddObserver(FileListObserver* observer) { observers_.push_back(observer); }

void FileList::RemoveObserver(FileListObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void FileList::Changed(unsigned change) {
  // The revision counts changes as they happen, even ones whose notice is held back by a bracket.
  if (change & (kEntries | kOrder)) ++revision_;
  if (updateDepth_ > 0) {
    pending_ |= change;
    return;
  }
  Notify(change);
}

void FileList::Notify(unsigned change) {
  // Loops over a copy, so an observer that adds or removes observers from its callback leaves this
  // loop unchanged.
  const std::vector<FileListObserver*> observers = observers_;
  for (FileListObserver* observer : observers) {
    if (change & kColumns) observer->ColumnsChanged();
    // Each observer is told of at most one entry kind, the broadest: a bracket that reordered and
    // reselected gathers 8|2 and hears only EntriesReordered, while one that also appended hears
    // only EntriesChanged.
    if (change & kEntries) {
      observer->EntriesChanged();
    } else if (change & kOrder) {
      observer->EntriesReordered();
    } else if (change & kSelection) {
      observer->SelectionChanged();
    }
  }
}

std::vector<std::string> PathsOf(const FileList& list) {
  std::vector<std::string> paths;
  paths.reserve(list.Count());
  for (const Entry& entry : list.Entries()) paths.push_back(entry.path);
  return paths;
}

}  // namespace tunelot
