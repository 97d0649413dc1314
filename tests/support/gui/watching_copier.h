#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_copy.h"

namespace tunelot::testing {

// Copies for real and, before each file, runs `beforeFile` on the window's thread through
// a blocking call, since the copy runs on a worker thread: so a test reads the window as
// it stands while each file copies.
class WatchingCopier : public FileCopier {
 public:
  bool CopyAndFlush(const std::string& source, const std::string& target) override {
    if (beforeFile) QMetaObject::invokeMethod(window, beforeFile, Qt::BlockingQueuedConnection);
    return real_.CopyAndFlush(source, target);
  }
  bool FlushFolder(const std::string& folder) override { return real_.FlushFolder(folder); }
  std::optional<FileIdentity> FolderIdentity(const std::string& folder) override {
    return real_.FolderIdentity(folder);
  }
  bool SetModifiedTime(const std::string& target, std::int64_t seconds) override {
    return real_.SetModifiedTime(target, seconds);
  }

  QObject* window = nullptr;
  std::function<void()> beforeFile;

 private:
  SystemFileCopier real_;
};

}  // namespace tunelot::testing
