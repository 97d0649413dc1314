#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "actions/stick_writer.h"

namespace tunelot::testing {

// Writes for real and, before each file, runs `beforeFile` on the window's thread through
// a blocking call, since the copy runs on a worker thread: so a test reads the window as
// it stands while each file copies.
class WatchingWriter : public StickWriter {
 public:
  std::optional<FileIdentity> Open(const std::string& folder, int& error) override {
    return real_.Open(folder, error);
  }
  bool IsStillAt(const std::string& folder) override { return real_.IsStillAt(folder); }
  WriteOutcome Write(const std::string& source, const std::string& name,
                     const StickContent& content) override {
    if (beforeFile) QMetaObject::invokeMethod(window, beforeFile, Qt::BlockingQueuedConnection);
    return real_.Write(source, name, content);
  }
  int Remove(const std::string& name) override { return real_.Remove(name); }
  int SetModifiedTime(const std::string& name, std::int64_t seconds) override {
    return real_.SetModifiedTime(name, seconds);
  }
  int Flush() override { return real_.Flush(); }
  bool StillAsWritten(const std::string& name) override { return real_.StillAsWritten(name); }
  void Release() override { real_.Release(); }

  QObject* window = nullptr;
  std::function<void()> beforeFile;

 private:
  SystemStickWriter real_;
};

}  // namespace tunelot::testing
