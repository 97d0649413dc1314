#include "stick_order/folder_emptying.h"

#include <set>

#include "lists/status_line.h"

namespace tunelot {
namespace {

constexpr std::size_t kNamesShown = 10;

}  // namespace

FolderFiles FilesAmong(const std::vector<DiskEntry>& entries,
                       const std::vector<FileIdentity>& kept) {
  const std::set<FileIdentity> keptSet(kept.begin(), kept.end());
  FolderFiles files;
  for (const DiskEntry& entry : entries) {
    if (entry.isFolder || keptSet.count(entry.identity) != 0) continue;
    files.names.push_back(entry.name);
    files.bytes += entry.size;
  }
  return files;
}

FolderFiles FilesInFolder(const std::string& folder, const std::vector<std::string>& sources) {
  std::string error;
  const auto entries = ReadDiskEntries(folder, error);
  if (!entries) return {};
  std::vector<FileIdentity> kept;
  for (const std::string& source : sources) {
    if (const auto identity = IdentityOf(source)) kept.push_back(*identity);
  }
  return FilesAmong(*entries, kept);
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
