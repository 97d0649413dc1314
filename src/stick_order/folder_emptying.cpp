#include "stick_order/folder_emptying.h"

#include "lists/status_line.h"

namespace tunelot {
namespace {

constexpr std::size_t kNamesShown = 10;

}  // namespace

FolderFiles FilesAmong(const std::vector<DiskEntry>& entries) {
  FolderFiles files;
  for (const DiskEntry& entry : entries) {
    if (entry.isFolder) continue;
    files.names.push_back(entry.name);
    files.bytes += entry.size;
  }
  return files;
}

FolderFiles FilesInFolder(const std::string& folder) {
  std::string error;
  const auto entries = ReadDiskEntries(folder, error);
  return entries ? FilesAmong(*entries) : FolderFiles{};
}

std::string EmptyingQuestion(const FolderFiles& files) {
  std::string text = "The output folder already holds " + std::to_string(files.names.size()) +
                     " file(s) (" + FormatSize(static_cast<double>(files.bytes)) + ")";
  if (files.names.size() <= kNamesShown) {
    text += ":\n";
    for (const std::string& name : files.names) text += "    " + name + "\n";
  } else {
    text += ".\n";
  }
  return text +
         "\nPlayers that play in the order of writing will not follow your list unless the "
         "folder is emptied first. Remove them before copying?";
}

std::optional<std::string> EmptyFolder(const std::string& folder, const FolderFiles& files) {
  const std::vector<std::string> kept = RemoveFolderFiles(folder, files.names);
  if (kept.empty()) return std::nullopt;
  std::string text = "These files could not be removed from the output folder:\n";
  for (const std::string& name : kept) text += name + "\n";
  return text;
}

}  // namespace tunelot
