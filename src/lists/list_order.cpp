#include "lists/list_order.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tunelot {
namespace {

std::vector<std::size_t> Identity(std::size_t count) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  return order;
}

// The collation keys of all entries, each made once, packed in one buffer: a key takes
// about one and a half times the bytes of its path.
class EntryKeys {
 public:
  EntryKeys(const std::vector<Entry>& entries, const Collator& collator) {
    std::size_t pathBytes = 0;
    for (const Entry& entry : entries) pathBytes += entry.path.size();
    bytes_.reserve(pathBytes * 2);
    ends_.reserve(entries.size());
    for (const Entry& entry : entries) {
      collator.AppendKey(entry.path, bytes_);
      ends_.push_back(bytes_.size());
    }
  }
  std::string_view At(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

}  // namespace

void SortByCollation(FileList& list, const Collator& collator) {
  const std::vector<Entry>& entries = list.Entries();
  const EntryKeys keys(entries, collator);
  // Paths that collate equal (they differ in hyphens, apostrophes or ignored codes) go by
  // their bytes, so the order never depends on where they stood before.
  const auto before = [&](std::size_t a, std::size_t b) {
    const int compared = keys.At(a).compare(keys.At(b));
    return compared != 0 ? compared < 0 : entries[a].path < entries[b].path;
  };
  std::vector<std::size_t> order = Identity(entries.size());
  // After a move the list is sorted but for a few appended entries: sort those and merge.
  const auto sortedEnd = std::is_sorted_until(order.begin(), order.end(), before);
  std::stable_sort(sortedEnd, order.end(), before);
  std::inplace_merge(order.begin(), sortedEnd, order.end(), before);
  list.Reorder(order);
}

void SortByBytes(FileList& list, bool ascending) {
  const std::vector<Entry>& entries = list.Entries();
  std::vector<std::size_t> order = Identity(list.Count());
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int compared = entries[a].path.compare(entries[b].path);
    return ascending ? compared < 0 : compared > 0;
  });
  list.Reorder(order);
}

bool HeaderSortState::NextClick() {
  if (clicked_) ascending_ = !ascending_;
  clicked_ = true;
  return ascending_;
}

}  // namespace tunelot
