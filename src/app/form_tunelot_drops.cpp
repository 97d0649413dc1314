// Files, folders and playlists dragged in from the desktop's file manager.
#include "app/form_tunelot.h"
#include "exchange/dropped_files.h"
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

void TFormTunelot::DropFiles(FileListView* list, const std::string& uriList) {
  const bool input = list == AdvListView1;
  std::size_t leftOut = 0;
  for (const DroppedItem& item : ClassifyDropped(LocalPathsOfUriList(uriList))) {
    switch (item.kind) {
      case DroppedKind::Song:
        AppendNewPaths(list->list(), {item.path});
        break;
      case DroppedKind::Folder: {
        HourglassCursor hourglass;
        std::vector<std::string> found;
        ScanFolder(ScanFolderPath(item.path), ".MP3", found);
        AppendNewPaths(list->list(), found);
        break;
      }
      case DroppedKind::Playlist:
        if (input) {
          AddPlaylistSongs(item.path);
        } else {
          OpenPlaylist(item.path);
        }
        break;
      case DroppedKind::Other:
        ++leftOut;
        break;
    }
  }
  if (input) SortInputList();
  RefreshStatusLine(list);
  if (leftOut > 0) services_.dialogs->Information(ToQt(LeftOutText(leftOut)));
}

}  // namespace tunelot
