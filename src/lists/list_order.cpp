#include "lists/list_order.h"

#include <algorithm>
#include <memory>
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

// The collation keys of all entries, each made once, each about 1.3 times the bytes of
// its path. They lie in blocks small enough to come from the heap's free space, such
// as the found list's, rather than from fresh memory of their own.
class EntryKeys {
 public:
  EntryKeys(const std::vector<Entry>& entries, const Collator& collator) {
    keys_.reserve(entries.size());
    std::string key;
    for (const Entry& entry : entries) {
      key.clear();
      collator.AppendKey(entry.path, key);
      keys_.push_back(Store(key));
    }
  }
  std::string_view At(std::size_t i) const { return keys_[i]; }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

  std::string_view Store(std::string_view key) {
    if (blocks_.empty() || capacity_ - used_ < key.size()) {
      capacity_ = std::max(kBlockBytes, key.size());
      blocks_.push_back(std::make_unique<char[]>(capacity_));
      used_ = 0;
    }
    char* place = blocks_.back().get() + used_;
    std::copy(key.begin(), key.end(), place);
    used_ += key.size();
    return std::string_view(place, key.size());
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::vector<std::string_view> keys_;
};

}  // namespace

void SortByCollation(FileList& list, const Collator& collator) {
  const std::vector<Entry>& entries = list.Entries();
  const EntryKeys keys(entries, collator);
  const auto before = [&](std::size_t a, std::size_t b) {
    return CollatesBefore(keys.At(a), entries[a].path, keys.At(b), entries[b].path);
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
