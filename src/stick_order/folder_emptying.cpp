#include "stick_order/folder_emptying.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <unordered_set>

#include "actions/shown_name.h"
#include "lists/status_line.h"
#include "platform/errors.h"
#include "platform/file_identity.h"
#include "platform/path_style.h"
#include "stick_order/order_check.h"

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

std::string EmptyingQuestion(const FolderFiles& files, std::size_t replaced) {
  std::string text = "The output folder already holds " + std::to_string(files.names.size()) +
                     " file(s) (" + FormatSize(static_cast<double>(files.bytes)) + ")";
  if (files.names.size() <= kNamesShown) {
    text += ":\n";
    for (const std::string& name : files.names) text += "    " + ShownName(name) + "\n";
  } else {
    text += ".\n";
  }
  if (replaced > 0) {
    text += '\n';
    text += std::to_string(replaced);
    text +=
        " of them have the names of songs of your list: the copy would write over them in "
        "their old places.\n";
  }
  return text +
         "\nPlayers that play in the order of writing will not follow your list unless the "
         "folder is emptied first. Remove them before copying?";
}

namespace {

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == PathSeparator()) path.pop_back();
  return path;
}

bool IsLink(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

// The list's own songs among the entries: the files its paths lead to (a song whose
// folder is the output folder, or a hard link to one) and the entries its paths name in
// the held folder (a song that is a link there).
class OwnSongs {
 public:
  OwnSongs(const HeldFolder& folder, const std::vector<std::string>& sources) {
    std::map<std::string, bool> heldFolders;
    for (const std::string& source : sources) {
      if (const auto identity = IdentityOf(source)) identities_.insert(*identity);
      const std::string sourceFolder = FolderPart(source);
      auto [known, added] = heldFolders.try_emplace(sourceFolder, false);
      if (added) known->second = folder.IsAt(sourceFolder.empty() ? "." : sourceFolder);
      if (known->second) names_.insert(FileNamePart(source));
    }
  }

  bool Contains(const FolderItem& item) const {
    return identities_.count(item.identity) != 0 || names_.count(item.name) != 0;
  }

 private:
  std::set<FileIdentity> identities_;
  std::unordered_set<std::string> names_;
};

// Whether writing the list over the files of its names, where they stand, and the other
// names after everything, leaves the list out of order.
bool WritingOverBreaksTheOrder(const std::vector<FolderItem>& entries,
                               const std::vector<std::string>& targetNames, NameRules rules) {
  std::vector<std::string> after;
  std::unordered_set<std::string> present;
  for (const FolderItem& entry : entries) {
    after.push_back(entry.name);
    present.insert(StickNameKey(entry.name, rules));
  }
  for (const std::string& name : targetNames) {
    if (present.insert(StickNameKey(name, rules)).second) after.push_back(name);
  }
  return FindOrderFault(after, targetNames, rules).has_value();
}

}  // namespace

std::string LinkedOutputNotice(const std::string& folder) {
  return "The output folder \"" + ShownName(folder) +
         "\" is a link to another folder. So that emptying can never reach anywhere else, "
         "Tunelot empties only a folder named by its own path, and copies beside the files "
         "already there. To have them removed first, choose the folder the link leads to as "
         "the output folder.";
}

FolderEmptying FolderEmptying::Prepare(const std::string& folder,
                                       const std::vector<std::string>& sources,
                                       const std::vector<std::string>& targetNames,
                                       NameRules rules) {
  FolderEmptying emptying;
  emptying.path_ = WithoutTrailingSeparators(folder);
  int error = 0;
  emptying.folder_ = HeldFolder::Open(emptying.path_, HeldFolder::FinalLink::Refuse, error);
  if (!emptying.folder_) {
    if (IsLink(emptying.path_)) emptying.notice_ = LinkedOutputNotice(emptying.path_);
    return emptying;
  }
  const auto entries = emptying.folder_->Entries(error);
  if (!entries) return emptying;
  const OwnSongs own(*emptying.folder_, sources);
  std::unordered_set<std::string> targetKeys;
  for (const std::string& name : targetNames) targetKeys.insert(StickNameKey(name, rules));
  FolderFiles files;
  std::size_t replaced = 0;
  for (const FolderItem& entry : *entries) {
    if (entry.kind == FolderItem::Kind::Folder || own.Contains(entry)) continue;
    if (entry.kind == FolderItem::Kind::File && targetKeys.count(StickNameKey(entry.name, rules))) {
      ++replaced;
    }
    emptying.files_.push_back(entry);
    files.names.push_back(entry.name);
    files.bytes += entry.size;
  }
  const bool onlyReplaced = replaced == emptying.files_.size();
  if (emptying.files_.empty() ||
      (onlyReplaced && !WritingOverBreaksTheOrder(*entries, targetNames, rules))) {
    emptying.files_.clear();
    return emptying;
  }
  emptying.question_ = EmptyingQuestion(files, replaced);
  return emptying;
}

FolderEmptying::Result FolderEmptying::Empty(
    const std::function<void(std::size_t done)>& progress) {
  Result result;
  if (!folder_ || files_.empty()) return result;
  if (!folder_->IsAt(path_)) {
    result.folderReplaced = true;
    result.error = "The output folder was replaced while the question was open: \"" +
                   ShownName(path_) +
                   "\" now leads to another folder. Nothing was removed and nothing was "
                   "copied. Choose the output folder again.";
    return result;
  }
  std::string stayed;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    int error = 0;
    switch (folder_->RemoveIfUnchanged(files_[i], error)) {
      case HeldFolder::Removal::Removed:
        break;
      case HeldFolder::Removal::Changed:
        stayed += ShownName(files_[i].name) + " (changed since the question, so left alone)\n";
        break;
      case HeldFolder::Removal::Failed:
        stayed += ShownName(files_[i].name) + " (" + SystemErrorText(error) + ")\n";
        break;
    }
    if (progress) progress(i + 1);
  }
  if (!stayed.empty()) {
    result.error = "These files could not be removed from the output folder:\n" + stayed;
  }
  return result;
}

}  // namespace tunelot
