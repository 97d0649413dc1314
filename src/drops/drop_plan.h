#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drops/dropped_files.h"
#include "platform/collation.h"
#include "playlists/playlist_paths.h"

namespace tunelot {

// The list that takes a drop.
enum class DropTarget {
  // Takes MP3 files; its order is its word order, so the plan's order does not matter.
  InputList,
  // Takes what a playlist names whatever its kind, as opening the playlist does, and
  // keeps the drop's order: it is the copy order.
  OutputList,
};

// Where the songs of dropped folders and playlists come from.
struct DropSources {
  // Appends the MP3 files below `folderPath` (which ends in the separator) to `found`.
  std::function<void(const std::string& folderPath, std::vector<std::string>& found)> scanFolder;
  // The songs of the playlist file `path`; throws PlaylistError when it cannot be read.
  std::function<PlaylistSongs(const std::string& path)> readPlaylist;
};

// What a drop brings to a list, worked out before the list changes.
struct DropPlan {
  // The songs to append, in order; the list's duplicate test comes after.
  std::vector<std::string> songs;
  // What the user is told once the songs are in, in the drop's order: playlists that
  // could not be read, held no songs or left songs out, and items no list takes.
  std::vector<std::string> notes;
  // The error that ended a folder scan; `songs` holds those of the items before it, and
  // the items after it are not looked at.
  std::exception_ptr failure;
};

// The songs of the dropped items in the drop's order: a song as itself, a folder's MP3
// files in the input list's word order (not the file system's), a playlist's songs in its
// own order at its place, so a playlist dropped among songs never replaces them. Runs off
// the window's thread: it reads folders and files.
DropPlan PlanDrop(const std::vector<DroppedItem>& items, DropTarget target,
                  const DropSources& sources, const Collator& collator);

// The notes as one information text, or nothing when there are none.
std::optional<std::string> DropNotice(const DropPlan& plan);

}  // namespace tunelot
