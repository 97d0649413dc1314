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

// A list's paths followed by paths still to be appended to it, by index.
class PathsWithAppended {
 public:
  PathsWithAppended(const std::vector<Entry>& entries, const std::vector<std::string>& appended)
      : entries_(entries), appended_(appended) {}
  std::size_t Count() const { return entries_.size() + appended_.size(); }
  std::string_view operator[](std::size_t i) const {
    return i < entries_.size() ? std::string_view(entries_[i].path)
                               : std::string_view(appended_[i - entries_.size()]);
  }

 private:
  const std::vector<Entry>& entries_;
  const std::vector<std::string>& appended_;
};

// The collation keys of all paths, each made once, each about 1.3 times the bytes of
// its path. They lie in blocks small enough to come from the heap's free space, such
// as the duplicate test's, rather than from fresh memory of their own.
class PathKeys {
 public:
  PathKeys(const PathsWithAppended& paths, const Collator& collator) {
    keys_.reserve(paths.Count());
    std::string key;
    for (std::size_t i = 0; i < paths.Count(); ++i) {
      key.clear();
      collator.AppendKey(paths[i], key);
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

std::vector<std::size_t> CollationOrderWithAppended(const FileList& list,
                                                    const std::vector<std::string>& appended,
                                                    const Collator& collator) {
  const PathsWithAppended paths(list.Entries(), appended);
  const PathKeys keys(paths, collator);
  const auto before = [&](std::size_t a, std::size_t b) {
    return CollatesBefore(keys.At(a), paths[a], keys.At(b), paths[b]);
  };
  std::vector<std::size_t> order = Identity(paths.Count());
  // A sorted list with paths appended is sorted but for its tail: sort that and merge.
  const auto sortedEnd = std::is_sorted_until(order.begin(), order.end(), before);
  std::stable_sort(sortedEnd, order.end(), before);
  std::inplace_merge(order.begin(), sortedEnd, order.end(), before);
  return order;
}

void SortByCollation(FileList& list, const Collator& collator) {
  list.Reorder(CollationOrderWithAppended(list, {}, collator));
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
