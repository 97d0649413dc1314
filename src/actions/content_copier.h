#pragma once

#include <memory>
#include <optional>
#include <string>

#include "actions/stick_content.h"
#include "platform/file_copy.h"

namespace tunelot {

// A copier that writes what the stick should hold of each song rather than the song's own
// bytes: the turned bytes go to a scratch file in the system's temporary folder, which
// the copier it wraps then copies, reads back and flushes as it copies any song, so the
// read-back compares the stick with what was meant to be written. The copy keeps the
// source's modification time. Without steps it is the wrapped copier itself.
class ContentCopier : public FileCopier {
 public:
  ContentCopier(FileCopier& copier, std::shared_ptr<const StickContent> content)
      : copier_(copier), content_(std::move(content)) {}

  bool CopyAndFlush(const std::string& source, const std::string& target) override;
  bool FlushFolder(const std::string& folder) override { return copier_.FlushFolder(folder); }
  std::optional<FileIdentity> FolderIdentity(const std::string& folder) override {
    return copier_.FolderIdentity(folder);
  }
  bool SetModifiedTime(const std::string& target, std::int64_t seconds) override {
    return copier_.SetModifiedTime(target, seconds);
  }

 private:
  FileCopier& copier_;
  std::shared_ptr<const StickContent> content_;
};

}  // namespace tunelot
