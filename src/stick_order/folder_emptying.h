#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_entries.h"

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
// there are few.
std::string EmptyingQuestion(const FolderFiles& files);

// Removes the files (never a subfolder, never anything outside the folder). Nullopt when
// all went; otherwise the error to show, naming what stayed.
std::optional<std::string> EmptyFolder(const std::string& folder, const FolderFiles& files);

}  // namespace tunelot
