#include "sticks/copy_check.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "actions/copy_job.h"
#include "platform/folder_listing.h"
#include "platform/path_style.h"
#include "sticks/cluster_math.h"
#include "sticks/list_fit.h"

namespace tunelot {
namespace {

constexpr std::size_t kNamesShown = 3;

std::optional<std::uint64_t> ExistingFileSize(const std::string& path) {
  // The system would read the path only up to a NUL and size another file.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

const char* FatName(FileSystemKind kind) {
  switch (kind) {
    case FileSystemKind::Fat12:
      return "FAT12";
    case FileSystemKind::Fat16:
      return "FAT16";
    default:
      return "FAT32";
  }
}

std::optional<std::string> TooLargeText(const std::vector<SizedFile>& files, FileSystemKind kind) {
  if (!IsFat(kind)) return std::nullopt;
  std::vector<std::string> names;
  for (const SizedFile& file : files) {
    if (file.size > kFatLargestFile) names.push_back(file.path);
  }
  if (names.empty()) return std::nullopt;
  std::string text = std::string("A file on ") + FatName(kind) +
                     " must be smaller than 4 GB, so these files will not be copied: ";
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
    text += (i == 0 ? "\"" : ", \"") + names[i] + "\"";
  }
  if (names.size() > kNamesShown) {
    text += " and " + std::to_string(names.size() - kNamesShown) + " more";
  }
  return text + ".";
}

std::uint64_t SlotsOf(const std::set<std::string>& names, FileSystemKind kind) {
  std::uint64_t slots = 0;
  for (const std::string& name : names) slots = SaturatingAdd(slots, DirectorySlots(name, kind));
  return slots;
}

// The top folder of FAT12 and FAT16 has room for a fixed number of entries, and a long name
// takes several of them.
std::optional<std::string> RootEntriesText(const std::vector<SizedFile>& files,
                                           const std::string& outputPath,
                                           const VolumeSpace& volume) {
  const FileSystemKind kind = volume.fileSystem;
  if (!volume.isVolumeRoot || (kind != FileSystemKind::Fat12 && kind != FileSystemKind::Fat16)) {
    return std::nullopt;
  }
  std::set<std::string> present;
  if (const std::optional<OpenFolder> folder = OpenFolder::Open(outputPath)) {
    for (const FolderEntry& entry : folder->ReadEntries()) present.insert(entry.name);
  }
  std::set<std::string> added;
  for (const SizedFile& file : files) {
    const std::string name = FileNamePart(file.path);
    if (!present.contains(name)) added.insert(name);
  }
  const std::uint64_t taken = SlotsOf(present, kind);
  const std::uint64_t needed = SlotsOf(added, kind);
  if (SaturatingAdd(taken, needed) <= kFatRootEntries) return std::nullopt;
  return std::string("The output folder is the top folder of a ") + FatName(kind) +
         " volume, which holds " + std::to_string(kFatRootEntries) +
         " entries at most (a long file name takes several): " + std::to_string(taken) +
         " are taken and the list needs " + std::to_string(needed) +
         " more, so the last files will not be copied. A subfolder has no such limit.";
}

}  // namespace

std::uint64_t ReplacedBytes(const std::vector<std::string>& sources, const std::string& outputPath,
                            const VolumeSpace& volume) {
  const std::string folder = CopyTargetFolder(outputPath);
  std::set<std::string> names;
  std::uint64_t bytes = 0;
  for (const std::string& source : sources) {
    const std::string name = FileNamePart(source);
    if (!names.insert(name).second) continue;
    if (const auto size = ExistingFileSize(CopyTargetPath(folder, source))) {
      bytes = SaturatingAdd(bytes, ClusterRoundedSize(*size, volume.clusterSize));
    }
  }
  return bytes;
}

ListFit ListFitOfCopy(const std::vector<std::string>& sources, const std::string& outputPath,
                      const VolumeSpace& volume) {
  return FitOnVolume(SizedFiles(sources), volume, ReplacedBytes(sources, outputPath, volume));
}

std::optional<std::string> CopyQuestion(const std::vector<std::string>& sources,
                                        const std::string& outputPath, const VolumeSpace& volume,
                                        const NumberSeparators& separators) {
  // A volume that could not be queried says nothing about what fits: the copy reports.
  if (volume.free < 0) return std::nullopt;
  const std::vector<SizedFile> files = SizedFiles(sources);
  const ListFit fit = FitOnVolume(files, volume, ReplacedBytes(sources, outputPath, volume));
  std::vector<std::string> problems;
  for (const auto& problem :
       {MisfitText(fit, files, separators), TooLargeText(files, volume.fileSystem),
        RootEntriesText(files, outputPath, volume)}) {
    if (problem) problems.push_back(*problem);
  }
  if (problems.empty()) return std::nullopt;
  std::string question;
  for (const std::string& problem : problems) question += problem + "\n\n";
  return question + "Copy anyway?";
}

}  // namespace tunelot
