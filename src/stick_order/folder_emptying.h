#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_entries.h"
#include "platform/held_folder.h"
#include "stick_order/stick_names.h"

namespace tunelot {

// The entries of the output folder that emptying removes: every entry but the folders.
struct FolderFiles {
  std::vector<std::string> names;  // in disk order
  std::uint64_t bytes = 0;
};

// The entries that are not folders, leaving out the files `kept` names: the sources of
// the copy, when the output folder is where the songs come from.
FolderFiles FilesAmong(const std::vector<DiskEntry>& entries,
                       const std::vector<FileIdentity>& kept = {});

// The files of `folder` that a copy would fall in between, without the files of
// `sources`; none when it cannot be read (the copy then reports its own failures).
FolderFiles FilesInFolder(const std::string& folder, const std::vector<std::string>& sources = {});

// The question asked before copying into a folder that holds files, naming them when
// there are few. `replaced` of them have the names of songs the copy writes.
std::string EmptyingQuestion(const FolderFiles& files, std::size_t replaced = 0);

// Emptying the output folder before a copy, bound to the folder found when asking: its
// handle is held from the listing to the removal, so whatever its path leads to meanwhile
// (a link put in its place, another stick mounted there), nothing else is touched. The
// listing and the removal may take long on a slow stick with many files: both may run on
// a worker thread, one at a time.
class FolderEmptying {
 public:
  // Opens `folder`, whose path's last step must not be a link, and lists what stands in
  // the way of copying `sources` into it under `targetNames`. The list's own songs never
  // stand in the way, also when they are in the folder or are links there. Files the copy
  // writes over (their names equal by the stick's `rules`) keep their old places, so they
  // stand in the way only beside other files, whose removal leaves gaps that new files
  // fill first, or when their places are out of the list's order; otherwise nothing is
  // asked.
  static FolderEmptying Prepare(const std::string& folder, const std::vector<std::string>& sources,
                                const std::vector<std::string>& targetNames, NameRules rules);

  // The question to ask; nullopt when nothing stands in the way.
  const std::optional<std::string>& Question() const { return question_; }
  // Told instead of asking, when the folder is not offered for emptying.
  const std::optional<std::string>& Notice() const { return notice_; }
  // The entries that emptying removes, in the folder's order.
  const std::vector<FolderItem>& Files() const { return files_; }

  struct Result {
    // The path no longer leads to the folder asked about: nothing was removed, and the
    // copy must not go on into whatever the path leads to now.
    bool folderReplaced = false;
    // What to show: the entries that stayed and why; nullopt when all went.
    std::optional<std::string> error;
  };

  // After Yes: removes each listed entry that is still the one listed (the same device and
  // inode, not a folder); an entry changed meanwhile is left alone and named. `progress`
  // hears the count of entries done after each.
  Result Empty(const std::function<void(std::size_t done)>& progress = {});

 private:
  std::string path_;
  std::optional<HeldFolder> folder_;
  std::vector<FolderItem> files_;
  std::optional<std::string> question_;
  std::optional<std::string> notice_;
};

// Told instead of the emptying question when the output path is a link.
std::string LinkedOutputNotice(const std::string& folder);

}  // namespace tunelot
