#include "actions/copy_job.h"

#include <chrono>
#include <utility>

#include "lists/text_rules.h"

namespace tunelot {

std::optional<std::string> CopyRefusal(const std::string& outputPath) {
  if (IsBlank(outputPath)) return "Location to copy files must be selected";
  return std::nullopt;
}

std::string CopyTargetFolder(const std::string& outputPath, PathStyle style) {
  std::string folder = outputPath;
  AddTrailingBackslash(folder, style);
  return folder;
}

std::string CopyTargetPath(const std::string& targetFolder, const std::string& source,
                           PathStyle style) {
  return targetFolder + FileNamePart(source, style);
}

std::string CopyLabelText(const std::string& source, std::size_t number, std::size_t count) {
  return "Copying file " + source + "  ---------->  " + std::to_string(number) + " of " +
         std::to_string(count);
}

CopyEndMessage MakeCopyEndMessage(const std::vector<std::string>& failedTargets,
                                  std::size_t entryCount) {
  if (failedTargets.empty()) {
    return {false, "Copy completed. " + std::to_string(entryCount) + " file(s) copied."};
  }
  std::string text = "Error File(s): \r\n";
  for (const std::string& target : failedTargets) text += target + "\r\n";
  return {true, text};
}

CopyEndMessage WithStopNote(CopyEndMessage end, std::size_t copied, std::size_t notCopied) {
  const std::string note = "Copy stopped. " + std::to_string(copied) +
                           " file(s) copied; the other " + std::to_string(notCopied) +
                           " file(s) were not copied.";
  end.text = end.isError ? end.text + note + "\r\n" : note;
  return end;
}

CopyJob::CopyJob(std::vector<std::string> sources, const std::string& outputPath, PathStyle style,
                 CopyNaming naming)
    : sources_(std::move(sources)),
      targetFolder_(CopyTargetFolder(outputPath, style)),
      naming_(naming),
      style_(style) {}

std::string CopyJob::LabelText(std::size_t index) const {
  return CopyLabelText(sources_.at(index), index + 1, Count());
}

std::string CopyJob::TargetName(std::size_t index) const {
  const std::string name = FileNamePart(sources_.at(index), style_);
  return naming_.numberNames ? NumberedName(name, index + 1, Count()) : name;
}

std::string CopyJob::TargetPath(std::size_t index) const {
  if (!naming_.numberNames) return CopyTargetPath(targetFolder_, sources_.at(index), style_);
  return targetFolder_ + TargetName(index);
}

bool CopyJob::IsStillTheStartFolder(FileCopier& copier) {
  if (!folderSeen_) {
    folderSeen_ = true;
    startFolder_ = copier.FolderIdentity(targetFolder_);
    return true;
  }
  // A folder missing from the start fails each copy by itself.
  return !startFolder_ || copier.FolderIdentity(targetFolder_) == startFolder_;
}

void CopyJob::CopyOne(std::size_t index, FileCopier& copier) {
  const std::string target = TargetPath(index);
  ++attempted_;
  // Checked on both sides: a copy made after the folder changed went somewhere else.
  if (IsStillTheStartFolder(copier) && copier.CopyAndFlush(sources_[index], target) &&
      IsStillTheStartFolder(copier)) {
    copied_.push_back(index);
  } else {
    failedTargets_.push_back(target);
  }
}

// The last copy gets the time the job ends; a copy whose time cannot be set no longer
// keeps the promised order.
void CopyJob::DateInListOrder(FileCopier& copier) {
  const auto end = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  for (std::size_t i = 0; i < copied_.size(); ++i) {
    const std::string target = TargetPath(copied_[i]);
    if (!copier.SetModifiedTime(target, ListOrderTime(i, copied_.size(), end))) {
      failedTargets_.push_back(target);
    }
  }
}

CopyEndMessage CopyJob::Finish(FileCopier& copier) {
  if (naming_.dateInListOrder) DateInListOrder(copier);
  if (!copied_.empty() && !copier.FlushFolder(targetFolder_)) {
    failedTargets_.push_back(targetFolder_);
  }
  const CopyEndMessage end = MakeCopyEndMessage(failedTargets_, Count());
  if (attempted_ == Count()) return end;
  return WithStopNote(end, copied_.size(), Count() - attempted_);
}

std::vector<std::string> CopyJob::CopiedNames() const {
  std::vector<std::string> names;
  names.reserve(copied_.size());
  for (const std::size_t index : copied_) names.push_back(TargetName(index));
  return names;
}

std::vector<std::string> CopyJob::TargetNames() const {
  std::vector<std::string> names;
  names.reserve(Count());
  for (std::size_t i = 0; i < Count(); ++i) names.push_back(TargetName(i));
  return names;
}

CopyEndMessage RunCopyJob(const std::vector<std::string>& sources, const std::string& outputPath,
                          FileCopier& copier, CopyNaming naming) {
  CopyJob job(sources, outputPath, kNativePathStyle, naming);
  for (std::size_t i = 0; i < job.Count(); ++i) job.CopyOne(i, copier);
  return job.Finish(copier);
}

}  // namespace tunelot
