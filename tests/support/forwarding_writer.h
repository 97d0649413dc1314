#pragma once

#include <string>

#include "actions/stick_writer.h"

namespace tunelot::testing {

// The system's stick writer, each step passed on to it: tests override the steps they
// watch or change.
class ForwardingWriter : public StickWriter {
 public:
  std::optional<FileIdentity> Open(const std::string& folder, int& error) override {
    return system.Open(folder, error);
  }
  bool IsStillAt(const std::string& folder) override { return system.IsStillAt(folder); }
  WriteOutcome Write(const std::string& source, const std::string& name,
                     const StickContent& content) override {
    return system.Write(source, name, content);
  }
  int Remove(const std::string& name) override { return system.Remove(name); }
  int SetModifiedTime(const std::string& name, std::int64_t seconds) override {
    return system.SetModifiedTime(name, seconds);
  }
  int Flush() override { return system.Flush(); }
  bool StillAsWritten(const std::string& name) override { return system.StillAsWritten(name); }
  void Release() override { system.Release(); }

  SystemStickWriter system;
};

}  // namespace tunelot::testing
