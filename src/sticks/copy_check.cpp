#include "sticks/copy_check.h"

#include <map>
#include <set>

#include "actions/copy_job.h"
#include "actions/shown_name.h"
#include "platform/folder_entries.h"
#include "platform/path_style.h"
#include "stick_order/stick_names.h"
#include "sticks/cluster_math.h"
#include "sticks/list_fit.h"
#include "sticks/space_tally.h"

namespace tunelot {
namespace {

constexpr std::size_t kNamesShown = 3;

// The files and links of the output folder by their keys under `rules`, with the sizes of
// the files; folders are left out. Empty when it cannot be read.
std::map<std::string, std::uint64_t> PresentEntries(const std::string& outputPath,
                                                    NameRules rules) {
  std::map<std::string, std::uint64_t> present;
  std::string error;
  const auto entries = ReadDiskEntries(CopyTargetFolder(outputPath), error);
  if (!entries) return present;
  for (const DiskEntry& entry : *entries) {
    if (!entry.isFolder) present.emplace(StickNameKey(entry.name, rules), entry.size);
  }
  return present;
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
    text += (i == 0 ? "\"" : ", \"") + ShownName(names[i]) + "\"";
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
  const NameRules rules = NameRulesOf(kind);
  std::set<std::string> present;
  std::set<std::string> presentKeys;
  std::string error;
  if (const auto entries = ReadDiskEntries(CopyTargetFolder(outputPath), error)) {
    for (const DiskEntry& entry : *entries) {
      present.insert(entry.name);
      presentKeys.insert(StickNameKey(entry.name, rules));
    }
  }
  std::set<std::string> added;
  for (const SizedFile& file : files) {
    const std::string name = file.StickName();
    if (presentKeys.insert(StickNameKey(name, rules)).second) added.insert(name);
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

std::vector<SizedFile> PlannedFiles(const std::vector<std::string>& sources,
                                    const std::vector<std::string>& targetNames,
                                    const StickContent& content) {
  std::vector<SizedFile> files;
  files.reserve(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    files.push_back({sources[i], content.SizeOf(sources[i]).value_or(0), targetNames.at(i)});
  }
  return files;
}

std::uint64_t ReplacedBytes(const std::vector<SizedFile>& files, const std::string& outputPath,
                            const VolumeSpace& volume) {
  const NameRules rules = NameRulesOf(volume.fileSystem);
  std::map<std::string, std::uint64_t> present = PresentEntries(outputPath, rules);
  std::uint64_t bytes = 0;
  for (const SizedFile& file : files) {
    // Each present file is written over once, however often the list names it.
    const auto found = present.find(StickNameKey(file.StickName(), rules));
    if (found == present.end()) continue;
    bytes = SaturatingAdd(bytes, ClusterRoundedSize(found->second, volume.clusterSize));
    present.erase(found);
  }
  return bytes;
}

ListFit ListFitOfCopy(const std::vector<SizedFile>& files, const std::string& outputPath,
                      const VolumeSpace& volume) {
  return FitOnVolume(files, volume, ReplacedBytes(files, outputPath, volume));
}

std::optional<std::string> CopyQuestion(const std::vector<SizedFile>& files,
                                        const std::string& outputPath, const VolumeSpace& volume,
                                        const NumberSeparators& separators) {
  // A volume that could not be queried says nothing about what fits: the copy reports.
  if (volume.free < 0) return std::nullopt;
  std::optional<std::string> misfit;
  if (IsSizeKnown(volume)) {
    misfit = MisfitText(ListFitOfCopy(files, outputPath, volume), files, separators);
  }
  std::vector<std::string> problems;
  for (const auto& problem : {misfit, TooLargeText(files, volume.fileSystem),
                              RootEntriesText(files, outputPath, volume)}) {
    if (problem) problems.push_back(*problem);
  }
  if (problems.empty()) return std::nullopt;
  std::string question;
  for (const std::string& problem : problems) question += problem + "\n\n";
  return question + "Copy anyway?";
}

}  // namespace tunelot
