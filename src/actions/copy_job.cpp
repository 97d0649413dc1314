#include "actions/copy_job.h"

#include <chrono>
#include <utility>

#include "actions/failure_reasons.h"
#include "actions/shown_name.h"
#include "lists/text_rules.h"

namespace tunelot {
namespace {

std::vector<std::string> ListedNames(const std::vector<std::string>& sources, PathStyle style,
                                     const CopyNaming& naming) {
  std::vector<std::string> names;
  names.reserve(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::string name = FileNamePart(sources[i], style);
    names.push_back(naming.numberNames ? NumberedName(name, i + 1, sources.size()) : name);
  }
  return names;
}

std::string FailedLine(const FailedCopy& failed) {
  std::string line = ShownName(failed.target);
  if (!failed.reason.empty()) line += " (" + failed.reason + ")";
  return line + "\r\n";
}

CopySettings SettingsWithNaming(const CopyNaming& naming) {
  CopySettings settings;
  settings.naming = naming;
  return settings;
}

std::int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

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
  return "Copying file " + ShownName(source) + "  ---------->  " + std::to_string(number) + " of " +
         std::to_string(count);
}

CopyEndMessage MakeCopyEndMessage(const std::vector<FailedCopy>& failed, std::size_t copiedCount) {
  if (failed.empty()) {
    return {false, "Copy completed. " + std::to_string(copiedCount) + " file(s) copied."};
  }
  std::string text = "Error File(s): \r\n";
  for (const FailedCopy& copy : failed) text += FailedLine(copy);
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
    : CopyJob(std::move(sources), outputPath, SettingsWithNaming(naming), style) {}

CopyJob::CopyJob(std::vector<std::string> sources, const std::string& outputPath,
                 const CopySettings& settings, PathStyle style)
    : sources_(std::move(sources)),
      targetFolder_(CopyTargetFolder(outputPath, style)),
      settings_(settings),
      style_(style) {
  DistinctNames distinct = MakeNamesDistinct(ListedNames(sources_, style, settings.naming),
                                             NameRulesOf(settings.fileSystem));
  names_ = std::move(distinct.names);
  renamings_ = std::move(distinct.renamings);
}

std::string CopyJob::LabelText(std::size_t index) const {
  return CopyLabelText(sources_.at(index), index + 1, Count());
}

std::string CopyJob::TargetName(std::size_t index) const { return names_.at(index); }

std::string CopyJob::TargetPath(std::size_t index) const {
  return targetFolder_ + names_.at(index);
}

const StickContent& CopyJob::Content() const {
  static const StickContent plain;
  return settings_.content ? *settings_.content : plain;
}

void CopyJob::Fail(std::size_t index, std::string reason) {
  failed_.push_back({TargetPath(index), std::move(reason)});
}

// The folder is held at the first file. A stick chosen on one device and now found on
// another has left its mount folder behind.
bool CopyJob::IsStickStillThere(StickWriter& writer) {
  if (!folderSeen_) {
    folderSeen_ = true;
    startFolder_ = writer.Open(targetFolder_, openError_);
  }
  if (!startFolder_) return false;
  if (settings_.stickDevice && startFolder_->device != *settings_.stickDevice) return false;
  return writer.IsStillAt(targetFolder_);
}

void CopyJob::CopyOne(std::size_t index, StickWriter& writer) {
  const std::string name = TargetName(index);
  ++attempted_;
  if (!IsStickStillThere(writer)) {
    if (!startFolder_) {
      WriteOutcome opening;
      opening.step = WriteStep::Target;
      opening.error = openError_;
      Fail(index, FailureReason(opening));
    } else {
      Fail(index, kStickGoneReason);
    }
    return;
  }
  const WriteOutcome outcome = writer.Write(sources_[index], name, Content());
  if (!outcome.ok()) {
    Fail(index, FailureReason(outcome));
    return;
  }
  // Written into the stick's folder after its path had gone elsewhere (unmounted lazily
  // meanwhile): no longer where the user will look, and it goes if it still can.
  if (!writer.IsStillAt(targetFolder_)) {
    const bool left = writer.Remove(name) != 0;
    Fail(index, std::string(kStickGoneReason) +
                    (left ? "; what was written of it could not be removed" : ""));
    return;
  }
  copied_.push_back(index);
}

// The last copy gets the time the job ends; a copy whose time cannot be set no longer
// keeps the promised order.
void CopyJob::DateInListOrder(StickWriter& writer) {
  const std::int64_t end = SecondsNow();
  for (std::size_t i = 0; i < copied_.size(); ++i) {
    const std::size_t index = copied_[i];
    if (const int error =
            writer.SetModifiedTime(names_[index], ListOrderTime(i, copied_.size(), end))) {
      Fail(index, DatingFailureReason(error));
    }
  }
}

void CopyJob::FinishWriting(StickWriter& writer) {
  if (settings_.naming.dateInListOrder) DateInListOrder(writer);
  if (copied_.empty()) return;
  // The files' directory entries may not have reached the device.
  if (const int error = writer.Flush())
    failed_.push_back({targetFolder_, FolderFlushFailureReason(error)});
}

// A folder whose path leads elsewhere now is on a stick that is gone: its copies cannot be
// read back, and the files that failed already say why.
void CopyJob::CheckOne(std::size_t check, StickWriter& writer) {
  const std::size_t index = copied_.at(check);
  if (!writer.IsStillAt(targetFolder_)) return;
  if (!writer.StillAsWritten(names_[index])) damaged_.push_back(index);
}

std::string CopyJob::RenamingNote() const {
  std::string note;
  std::size_t count = 0;
  for (const Renaming& renaming : renamings_) {
    if (renaming.index >= attempted_) break;
    note += '"' + ShownName(renaming.from) + "\" as \"" + ShownName(renaming.to) + "\"\r\n";
    ++count;
  }
  if (count == 0) return {};
  std::string text = std::to_string(count);
  text +=
      " song(s) would have had the name of an earlier song of the list on the stick, so "
      "they were copied under a name of their own:\r\n";
  return std::string("\r\n\r\n").append(text).append(note);
}

CopyEndMessage CopyJob::EndMessage() const {
  const std::size_t held = copied_.size() - damaged_.size();
  CopyEndMessage end = MakeCopyEndMessage(failed_, held);
  if (!damaged_.empty()) {
    std::string text =
        std::string(kLostDataMessage) + "\r\nThese copies no longer hold what was written:\r\n";
    for (const std::size_t index : damaged_) text += ShownName(TargetPath(index)) + "\r\n";
    end = {true, failed_.empty() ? text : text + "\r\n" + end.text};
  }
  if (Stopped()) end = WithStopNote(end, held, Count() - attempted_);
  end.text += RenamingNote();
  return end;
}

CopyEndMessage CopyJob::End(StickWriter& writer) {
  writer.Release();
  return EndMessage();
}

CopyEndMessage CopyJob::Finish(StickWriter& writer) {
  FinishWriting(writer);
  for (std::size_t check = 0; check < CheckCount(); ++check) CheckOne(check, writer);
  return End(writer);
}

std::vector<std::string> CopyJob::CopiedNames() const {
  std::vector<std::string> names;
  names.reserve(copied_.size());
  for (const std::size_t index : copied_) names.push_back(names_[index]);
  return names;
}

std::vector<std::string> CopyJob::CopiedSources() const {
  std::vector<std::string> sources;
  sources.reserve(copied_.size());
  for (const std::size_t index : copied_) sources.push_back(sources_[index]);
  return sources;
}

CopyEndMessage RunCopyJob(const std::vector<std::string>& sources, const std::string& outputPath,
                          StickWriter& writer, const CopySettings& settings) {
  CopyJob job(sources, outputPath, settings);
  for (std::size_t i = 0; i < job.Count(); ++i) job.CopyOne(i, writer);
  return job.Finish(writer);
}

}  // namespace tunelot
