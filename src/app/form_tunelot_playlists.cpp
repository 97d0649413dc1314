// Playlists of the desktop's players into the lists, and the output list out as one.
#include <optional>

#include "app/form_tunelot.h"
#include "lists/folder_scan.h"
#include "platform/errors.h"
#include "playlists/playlist_file.h"
#include "widgets/dialogs.h"
#include "widgets/playlist_reader.h"
#include "widgets/qt_text.h"

namespace tunelot {
namespace {

constexpr char kLoadFailed[] = "File could not be loaded.\r\n";

}  // namespace

// Reads the whole playlist off the window's thread, checking that each song is there, or
// says why it cannot be read.
std::optional<PlaylistSongs> TFormTunelot::ReadPlaylistOrSay(const std::string& path) {
  std::optional<PlaylistSongs> songs;
  std::string failure;
  RunBusy([&] {
    try {
      songs = ReadPlaylistSongs(path, *PlaylistFormatOf(path));
    } catch (const PlaylistError& error) {
      failure = error.what();
    }
  });
  if (!songs) services_.dialogs->Error(kLoadFailed + ToQt(failure));
  return songs;
}

// The playlist is read whole before the output list changes, so one that cannot be read
// leaves the list as it was. Missing songs are left out and named in one box at the end.
void TFormTunelot::OpenPlaylist(const std::string& path) {
  std::optional<PlaylistSongs> read = ReadPlaylistOrSay(path);
  if (!read) return;
  PlaylistSongs& songs = *read;
  {
    UpdateBracket bracket(outputList_);
    outputList_.Clear();
    outputList_.AppendPaths(std::move(songs.present));
    outputList_.SetColumnCaption(0, "File");
  }
  try {
    RefreshStatusLine(AdvListView2);
  } catch (const FileOpenError& error) {
    services_.dialogs->Error(kLoadFailed + ToQt(error.what()));
  }
  if (const auto notice = LeftOutNotice(songs)) services_.dialogs->Information(ToQt(*notice));
}

// A playlist dropped on the input list brings its MP3 songs in as a scan would.
void TFormTunelot::AddPlaylistSongs(const std::string& path) {
  std::optional<PlaylistSongs> read = ReadPlaylistOrSay(path);
  if (!read) return;
  PlaylistSongs& songs = *read;
  std::vector<std::string> songsToAdd;
  for (std::string& song : songs.present) {
    if (HasExtension(song, ".MP3")) songsToAdd.push_back(std::move(song));
  }
  AddToInputList(std::move(songsToAdd));
  if (const auto notice = LeftOutNotice(songs)) services_.dialogs->Information(ToQt(*notice));
}

void TFormTunelot::SavePlaylist(const std::string& path) {
  WriteM3u8Playlist(PathsOf(outputList_), path);
}

}  // namespace tunelot
