#include "app/playlists_and_drops_part.h"

#include "drops/drop_plan.h"
#include "drops/dropped_files.h"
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

}  // namespace

// Drops are handled once the drop has ended, so the file manager is not kept waiting while
// a folder is scanned or a box is open. A timer rather than a queued call: work started
// from a queued call waits without the window's pending repaint.
PlaylistsAndDropsPart::PlaylistsAndDropsPart(const PartContext& context) : FormPart(context) {
  dropTimer_.setSingleShot(true);
  dropTimer_.setInterval(0);
  connect(&dropTimer_, &QTimer::timeout, this, &PlaylistsAndDropsPart::TakePendingDrops);
  for (FileListView* list : {context.inputView, context.outputView}) {
    connect(new FileDrop(list), &FileDrop::dropped, this, [this, list](const QByteArray& uriList) {
      pendingDrops_.push_back({list, std::string(uriList.constData(), uriList.size())});
      dropTimer_.start();
    });
  }
}

void PlaylistsAndDropsPart::TakePendingDrops() {
  while (!pendingDrops_.empty()) {
    const PendingDrop drop = std::move(pendingDrops_.front());
    pendingDrops_.pop_front();
    context_.host.RunHandler([&] { DropFiles(drop.list, drop.uriList); });
  }
}

// Reads the whole playlist off the window's thread, checking that each song is there, or
// says why it cannot be read.
std::optional<PlaylistSongs> PlaylistsAndDropsPart::ReadPlaylistOrSay(const std::string& path,
                                                                      PlaylistFormat format) {
  std::optional<PlaylistSongs> songs;
  std::string failure;
  context_.host.RunBusy([&] {
    try {
      songs = ReadPlaylistSongs(path, format);
    } catch (const PlaylistError& error) {
      failure = error.what();
    }
  });
  if (!songs) context_.services.dialogs->Error(kLoadFailed + ToQt(failure));
  return songs;
}

// The playlist is read whole before the output list changes, so one that cannot be read,
// or brings no song, leaves the list as it was. Missing songs are left out and named in
// one box at the end.
void PlaylistsAndDropsPart::OpenPlaylist(const std::string& path, PlaylistFormat format) {
  std::optional<PlaylistSongs> read = ReadPlaylistOrSay(path, format);
  if (!read) return;
  PlaylistSongs& songs = *read;
  if (const auto notice = NoSongsNotice(path, songs)) {
    context_.services.dialogs->Information(ToQt(*notice));
    return;
  }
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

// The whole drop is worked out off the window's thread before a list changes: every item
// in the drop's order, a playlist's songs at its place, so nothing dropped replaces what
// the list holds. What was left out is told in one box once the songs are in; a folder
// scan that failed still lets in the songs of the items before it, then reaches the error
// report.
void PlaylistsAndDropsPart::DropFiles(FileListView* list, const std::string& uriList) {
  const bool input = list == context_.inputView;
  const DropSources sources{
      [this](const std::string& folder, std::vector<std::string>& found) {
        context_.host.ScanForSongs(folder, found);
      },
      [](const std::string& path) { return ReadPlaylistSongs(path, *PlaylistFormatOf(path)); }};
  DropPlan plan;
  {
    HourglassCursor hourglass;
    context_.host.RunBusy([&] {
      plan = PlanDrop(ClassifyDropped(LocalPathsOfUriList(uriList)),
                      input ? DropTarget::InputList : DropTarget::OutputList, sources,
                      context_.host.WordOrder());
    });
  }
  if (input) {
    // Also a list left in a header's order stands sorted again, as after any drop.
    context_.host.AddToInputList(std::move(plan.songs));
  } else {
    AddToOutputList(std::move(plan.songs));
  }
  context_.host.RefreshStatusLine(list);
  if (const auto notice = DropNotice(plan)) context_.services.dialogs->Information(ToQt(*notice));
  if (plan.failure) std::rethrow_exception(plan.failure);
}

void PlaylistsAndDropsPart::AddToOutputList(std::vector<std::string> found) {
  FileList& outputList = context_.outputView->list();
  context_.host.RunBusy([&] { KeepNewPaths(outputList, found); });
  outputList.AppendPaths(std::move(found));
}

}  // namespace tunelot
