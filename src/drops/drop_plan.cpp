#include "drops/drop_plan.h"

#include <algorithm>
#include <utility>

#include "exchange/list_file.h"
#include "lists/file_list.h"
#include "lists/folder_scan.h"
#include "lists/list_order.h"
#include "playlists/playlist_file.h"

namespace tunelot {
namespace {

std::string LeftOutText(std::size_t count) {
  return std::to_string(count) +
         " dropped item(s) were left out: a list takes MP3 files, folders and playlists.";
}

// The found paths in the input list's order.
void SortLikeTheInputList(std::vector<std::string>& paths, const Collator& collator) {
  const std::vector<std::size_t> order = CollationOrderWithAppended(FileList(), paths, collator);
  std::vector<std::string> sorted;
  sorted.reserve(paths.size());
  for (const std::size_t index : order) sorted.push_back(std::move(paths[index]));
  paths = std::move(sorted);
}

class Planner {
 public:
  Planner(DropTarget target, const DropSources& sources, const Collator& collator)
      : target_(target), sources_(sources), collator_(collator) {}

  DropPlan Plan(const std::vector<DroppedItem>& items) {
    std::size_t leftOut = 0;
    for (const DroppedItem& item : items) {
      switch (item.kind) {
        case DroppedKind::Song:
          plan_.songs.push_back(item.path);
          break;
        case DroppedKind::Folder:
          if (!TakeFolder(item.path)) return std::move(plan_);
          break;
        case DroppedKind::Playlist:
          TakePlaylist(item.path);
          break;
        case DroppedKind::Other:
          ++leftOut;
          break;
      }
    }
    if (leftOut > 0) plan_.notes.push_back(LeftOutText(leftOut));
    return std::move(plan_);
  }

 private:
  // False when the scan failed.
  bool TakeFolder(const std::string& path) {
    std::vector<std::string> found;
    try {
      sources_.scanFolder(ScanFolderPath(path), found);
    } catch (...) {
      plan_.failure = std::current_exception();
      return false;
    }
    if (target_ == DropTarget::OutputList) SortLikeTheInputList(found, collator_);
    plan_.songs.insert(plan_.songs.end(), std::make_move_iterator(found.begin()),
                       std::make_move_iterator(found.end()));
    return true;
  }

  void TakePlaylist(const std::string& path) {
    PlaylistSongs songs;
    try {
      songs = sources_.readPlaylist(path);
    } catch (const PlaylistError& error) {
      plan_.notes.push_back("The playlist " + VisibleNul(path) +
                            " could not be loaded: " + error.what());
      return;
    }
    if (target_ == DropTarget::InputList) {
      // The input list holds MP3 files only; the rest of a playlist is not for it.
      std::erase_if(songs.present,
                    [](const std::string& song) { return !HasExtension(song, ".MP3"); });
    }
    if (std::optional<std::string> notice = NoSongsNotice(path, songs)) {
      plan_.notes.push_back(std::move(*notice));
      return;
    }
    if (std::optional<std::string> notice = LeftOutNotice(songs)) {
      plan_.notes.push_back("From the playlist " + VisibleNul(path) + ":\r\n" + *notice);
    }
    plan_.songs.insert(plan_.songs.end(), std::make_move_iterator(songs.present.begin()),
                       std::make_move_iterator(songs.present.end()));
  }

  DropTarget target_;
  const DropSources& sources_;
  const Collator& collator_;
  DropPlan plan_;
};

}  // namespace

DropPlan PlanDrop(const std::vector<DroppedItem>& items, DropTarget target,
                  const DropSources& sources, const Collator& collator) {
  return Planner(target, sources, collator).Plan(items);
}

std::optional<std::string> DropNotice(const DropPlan& plan) {
  if (plan.notes.empty()) return std::nullopt;
  std::string text;
  for (const std::string& note : plan.notes) {
    if (!text.empty()) text += "\r\n\r\n";
    text += note;
  }
  return text;
}

}  // namespace tunelot
