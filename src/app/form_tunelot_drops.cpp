// Files, folders and playlists dragged in from the desktop's file manager.
#include <algorithm>

#include "app/form_tunelot.h"
#include "drops/dropped_files.h"
#include "lists/folder_scan.h"
#include "widgets/dialogs.h"
#include "widgets/file_drop.h"
#include "widgets/qt_text.h"
#include "widgets/screen_cursor.h"

namespace tunelot {
namespace {

std::string LeftOutText(std::size_t count) {
  return std::to_string(count) +
         " dropped item(s) were left out: a list takes MP3 files, folders and playlists.";
}

bool IsPlaylist(const DroppedItem& item) { return item.kind == DroppedKind::Playlist; }

}  // namespace

// Handled once the drop has ended, so the file manager is not kept waiting while a folder
// is scanned or a box is open.
void TFormTunelot::AcceptFileDrops() {
  for (FileListView* list : {AdvListView1, AdvListView2}) {
    connect(
        new FileDrop(list), &FileDrop::dropped, this,
        [this, list](const QByteArray& uriList) {
          Run([=, this] { DropFiles(list, std::string(uriList.constData(), uriList.size())); });
        },
        Qt::QueuedConnection);
  }
}

// The items are taken in their order; the files and folders between two playlists go in
// together, so a long list is planned once for them rather than once for each.
void TFormTunelot::DropFiles(FileListView* list, const std::string& uriList) {
  const bool input = list == AdvListView1;
  std::vector<DroppedItem> items;
  RunBusy([&] { items = ClassifyDropped(LocalPathsOfUriList(uriList)); });
  const auto leftOut =
      static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const DroppedItem& i) {
        return i.kind == DroppedKind::Other;
      }));
  for (auto item = items.begin(); item != items.end();) {
    if (IsPlaylist(*item)) {
      if (input) {
        AddPlaylistSongs(item->path);
      } else {
        OpenPlaylist(item->path);
      }
      ++item;
      continue;
    }
    const auto runEnd = std::find_if(item, items.end(), IsPlaylist);
    AddDroppedSongs(list, {item, runEnd});
    item = runEnd;
  }
  // A list left in a header's order stands sorted again, as after any drop.
  if (input && !inputSorted_.Holds(inputList_)) AddToInputList({});
  RefreshStatusLine(list);
  if (leftOut > 0) services_.dialogs->Information(ToQt(LeftOutText(leftOut)));
}

// A scan that fails still lets in the songs of the items before it, then reaches the
// error report, as when each item went in on its own.
void TFormTunelot::AddDroppedSongs(FileListView* list, const std::vector<DroppedItem>& run) {
  HourglassCursor hourglass;
  std::vector<std::string> found;
  std::exception_ptr failure;
  RunBusy([&] { failure = ScanDropped(run, found); });
  if (list == AdvListView1) {
    AddToInputList(std::move(found));
  } else {
    AddToOutputList(std::move(found));
  }
  if (failure) std::rethrow_exception(failure);
}

// Runs off the window's thread. Gives the error that ended the scan, with `found` holding
// the songs of the items before it.
std::exception_ptr TFormTunelot::ScanDropped(const std::vector<DroppedItem>& run,
                                             std::vector<std::string>& found) {
  for (const DroppedItem& item : run) {
    if (item.kind == DroppedKind::Song) found.push_back(item.path);
    if (item.kind != DroppedKind::Folder) continue;
    const std::size_t before = found.size();
    try {
      ScanForSongs(ScanFolderPath(item.path), found);
    } catch (...) {
      found.resize(before);
      return std::current_exception();
    }
  }
  return nullptr;
}

// The duplicate test and the sort run off the window's thread, which meanwhile paints the
// list as it stands; then the list takes the new entries and its order at once.
void TFormTunelot::AddToInputList(std::vector<std::string> found) {
  SortedAddition addition;
  RunBusy([&] { addition = PlanInputAddition(std::move(found)); });
  TakeInputAddition(std::move(addition));
}

void TFormTunelot::AddToOutputList(std::vector<std::string> found) {
  RunBusy([&] { KeepNewPaths(outputList_, found); });
  outputList_.AppendPaths(std::move(found));
}

}  // namespace tunelot
