#pragma once

#include <functional>
#include <utility>

#include "lists/file_list.h"

namespace tunelot {

// Calls back on a list's changes for as long as it lives. A callback left empty hears
// nothing, but a reorder without a callback of its own is told as a change of the entries.
class ListWatch : public FileListObserver {
 public:
  struct Callbacks {
    std::function<void()> entriesChanged;
    std::function<void()> entriesReordered;
    std::function<void()> selectionChanged;
  };

  ListWatch(FileList& list, Callbacks callbacks) : list_(list), callbacks_(std::move(callbacks)) {
    list_.AddObserver(this);
  }
  ~ListWatch() override { list_.RemoveObserver(this); }
  ListWatch(const ListWatch&) = delete;
  ListWatch& operator=(const ListWatch&) = delete;

  void EntriesChanged() override { Call(callbacks_.entriesChanged); }
  void EntriesReordered() override {
    if (callbacks_.entriesReordered) {
      callbacks_.entriesReordered();
    } else {
      EntriesChanged();
    }
  }
  void SelectionChanged() override { Call(callbacks_.selectionChanged); }
  void ColumnsChanged() override {}

 private:
  static void Call(const std::function<void()>& callback) {
    if (callback) callback();
  }

  FileList& list_;
  Callbacks callbacks_;
};

}  // namespace tunelot
