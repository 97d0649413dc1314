#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "support/forwarding_writer.h"

namespace tunelot::testing {

// Writes for real and, before each file, runs `beforeFile` on the window's thread through
// a blocking call, since the copy runs on a worker thread: so a test reads the window as
// it stands while each file copies.
class WatchingWriter : public ForwardingWriter {
 public:
  WriteOutcome Write(const std::string& source, const std::string& name,
                     const StickContent& content) override {
    if (beforeFile) QMetaObject::invokeMethod(window, beforeFile, Qt::BlockingQueuedConnection);
    return ForwardingWriter::Write(source, name, content);
  }

  QObject* window = nullptr;
  std::function<void()> beforeFile;
};

}  // namespace tunelot::testing
