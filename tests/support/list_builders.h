#pragma once

#include <string>
#include <vector>

#include "lists/file_list.h"

namespace tunelot::testing {

// A list of the given paths, with the entries at `selected` selected.
inline FileList ListOf(const std::vector<std::string>& paths,
                       const std::vector<std::size_t>& selected = {}) {
  FileList list;
  for (const std::string& path : paths) list.Append(Entry(path));
  for (std::size_t index : selected) list.SetSelected(index, true);
  return list;
}

using tunelot::PathsOf;

// Counts the notifications a list sends.
class CountingObserver : public FileListObserver {
 public:
  void EntriesChanged() override { ++entries; }
  void SelectionChanged() override { ++selection; }
  void ColumnsChanged() override { ++columns; }
  int Total() const { return entries + selection + columns; }
  int entries = 0;
  int selection = 0;
  int columns = 0;
};

}  // namespace tunelot::testing
