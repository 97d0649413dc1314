#include "app/playlists_and_drops_part.h"

#include <algorithm>

#include "lists/file_list.h"
#include "lists/folder_scan.h"
#include "platform/errors.h"
#include "playlists/playlist_file.h"
#include "playlists/playlist_format.h"
#include "widgets/dialogs.h"
#include "widgets/file_drop.h"
#include "widgets/file_list_view.h"
#include "widgets/playlist_reader.h"
#include "widgets/qt_text.h"
#include "widgets/screen_cursor.h"

namespace tunelot {
namespace {

constexpr char kLoadFailed[] = "File could not be loaded.\r\n";

std::string LeftOutText(std::size_t count) {
  return std::to_string(count) +
         " dropped item(s) were left out: a list takes MP3 files, folders and playlists.";
}

bool IsPlaylist(const DroppedItem& item) { return item.kind == DroppedKind::Playlist; }

}  // namespace

// Drops are handled once the drop has ended, so the file manager is not kept waiting while
// a folder is scanned or a box is open.
PlaylistsAndDropsPart::PlaylistsAndDropsPart(const PartContext& context) : FormPart(context) {
  for (FileListView* list : {context.inputView, context.outputView}) {
    connect(
        new FileDrop(list), &FileDrop::dropped, this,
        [this, list](const QByteArray& uriList) {
          context_.host.RunHandler(
              [=, this] { DropFiles(list, std::string(uriList.constData(), uriList.size())); });
        },
        Qt::QueuedConnection);
  }
}

// Reads the whole playlist off the window's thread, checking that each song is there, or
// says why it cannot be read.
std::optional<PlaylistSongs> PlaylistsAndDropsPart::ReadPlaylistOrSay(const std::string& path) {
  std::optional<PlaylistSongs> songs;
  std::string failure;
  context_.host.RunBusy([&] {
    try {
      songs = ReadPlaylistSongs(path, *PlaylistFormatOf(path));
    } catch (const PlaylistError& error) {
      failure = error.what();
    }
  });
  if (!songs) context_.services.dialogs->Error(kLoadFailed + ToQt(failure));
  return songs;
}

// The playlist is read whole before the output list changes, so one that cannot be read
// leaves the list as it was. Missing songs are left out and named in one box at the end.
void PlaylistsAndDropsPart::OpenPlaylist(const std::string& path) {
  std::optional<PlaylistSongs> read = ReadPlaylistOrSay(path);
  if (!read) return;
  PlaylistSongs& songs = *read;
  FileList& outputList = context_.outputView->list();
  {
    UpdateBracket bracket(outputList);
    outputList.Clear();
    outputList.AppendPaths(std::move(songs.present));
    outputList.SetColumnCaption(0, "File");
  }
  try {
    context_.host.RefreshStatusLine(context_.outputView);
  } catch (const FileOpenError& error) {
    context_.services.dialogs->Error(kLoadFailed + ToQt(error.what()));
  }
  if (const auto notice = LeftOutNotice(songs)) {
    context_.services.dialogs->Information(ToQt(*notice));
  }
}

// A playlist dropped on the input list brings its MP3 songs in as a scan would.
void PlaylistsAndDropsPart::AddPlaylistSongs(const std::string& path) {
  std::optional<PlaylistSongs> read = ReadPlaylistOrSay(path);
  if (!read) return;
  PlaylistSongs& songs = *read;
  std::vector<std::string> songsToAdd;
  for (std::string& song : songs.present) {
    if (HasExtension(song, ".MP3")) songsToAdd.push_back(std::move(song));
  }
  context_.host.AddToInputList(std::move(songsToAdd));
  if (const auto notice = LeftOutNotice(songs)) {
    context_.services.dialogs->Information(ToQt(*notice));
  }
}

void PlaylistsAndDropsPart::SavePlaylist(const std::string& path) {
  WriteM3u8Playlist(PathsOf(context_.outputView->list()), path);
}

// The items are taken in their order; the files and folders between two playlists go in
// together, so a long list is planned once for them rather than once for each.
void PlaylistsAndDropsPart::DropFiles(FileListView* list, const std::string& uriList) {
  const bool input = list == context_.inputView;
  std::vector<DroppedItem> items;
  context_.host.RunBusy([&] { items = ClassifyDropped(LocalPathsOfUriList(uriList)); });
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
  if (input && !context_.host.InputListSorted()) context_.host.AddToInputList({});
  context_.host.RefreshStatusLine(list);
  if (leftOut > 0) context_.services.dialogs->Information(ToQt(LeftOutText(leftOut)));
}

// A scan that fails still lets in the songs of the items before it, then reaches the
// error report, as when each item went in on its own.
void PlaylistsAndDropsPart::AddDroppedSongs(FileListView* list,
                                            const std::vector<DroppedItem>& run) {
  HourglassCursor hourglass;
  std::vector<std::string> found;
  std::exception_ptr failure;
  context_.host.RunBusy([&] { failure = ScanDropped(run, found); });
  if (list == context_.inputView) {
    context_.host.AddToInputList(std::move(found));
  } else {
    AddToOutputList(std::move(found));
  }
  if (failure) std::rethrow_exception(failure);
}

// Runs off the window's thread. Gives the error that ended the scan, with `found` holding
// the songs of the items before it.
std::exception_ptr PlaylistsAndDropsPart::ScanDropped(const std::vector<DroppedItem>& run,
                                                      std::vector<std::string>& found) {
  for (const DroppedItem& item : run) {
    if (item.kind == DroppedKind::Song) found.push_back(item.path);
    if (item.kind != DroppedKind::Folder) continue;
    const std::size_t before = found.size();
    try {
      context_.host.ScanForSongs(ScanFolderPath(item.path), found);
    } catch (...) {
      found.resize(before);
      return std::current_exception();
    }
  }
  return nullptr;
}

void PlaylistsAndDropsPart::AddToOutputList(std::vector<std::string> found) {
  FileList& outputList = context_.outputView->list();
  context_.host.RunBusy([&] { KeepNewPaths(outputList, found); });
  outputList.AppendPaths(std::move(found));
}

}  // namespace tunelot
