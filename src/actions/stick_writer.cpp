#include "actions/stick_writer.h"

#include <cerrno>

namespace tunelot {

std::optional<FileIdentity> SystemStickWriter::Open(const std::string& folder, int& error) {
  written_.clear();
  folder_ = HeldFolder::Open(folder, HeldFolder::FinalLink::Follow, error);
  if (!folder_) return std::nullopt;
  return folder_->Identity();
}

bool SystemStickWriter::IsStillAt(const std::string& folder) {
  return folder_ && folder_->IsAt(folder);
}

WriteOutcome SystemStickWriter::Write(const std::string& source, const std::string& name,
                                      const StickContent& content) {
  if (!folder_) {
    WriteOutcome outcome;
    outcome.step = WriteStep::Target;
    outcome.error = ENOENT;
    return outcome;
  }
  written_.erase(name);
  BlockWatch watch(*device_);
  WriteOutcome outcome = WriteTarget(*folder_, name, source, content.StepFor(source), &watch);
  if (outcome.ok()) written_[name] = {outcome.written, watch.Written()};
  return outcome;
}

int SystemStickWriter::Remove(const std::string& name) {
  written_.erase(name);
  return folder_ ? folder_->Remove(name) : ENOENT;
}

int SystemStickWriter::SetModifiedTime(const std::string& name, std::int64_t seconds) {
  return folder_ ? folder_->SetModifiedTime(name, seconds) : ENOENT;
}

int SystemStickWriter::Flush() { return folder_ ? folder_->Flush() : ENOENT; }

bool SystemStickWriter::StillAsWritten(const std::string& name) {
  const auto found = written_.find(name);
  if (!folder_ || found == written_.end()) return false;
  int error = 0;
  const std::optional<OpenedFile> file = folder_->OpenFile(name, error);
  if (!file || file->Identity() != found->second.identity) return false;
  return ReadsBackAs(file->Descriptor(), found->second.blocks, ReadBackPass::AfterTheJob, *device_);
}

void SystemStickWriter::Release() {
  folder_.reset();
  written_.clear();
}

}  // namespace tunelot
