#pragma once

#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actions/stick_writer.h"

namespace tunelot::testing {

// Records every step in order; answers from the test's scripts.
class RecordingWriter : public StickWriter {
 public:
  std::optional<FileIdentity> Open(const std::string& folder, int& error) override {
    calls.push_back("open " + folder);
    if (openError != 0) {
      error = openError;
      return std::nullopt;
    }
    return held;
  }
  bool IsStillAt(const std::string&) override {
    if (stillAt.empty()) return true;
    const bool answer = stillAt.front();
    stillAt.erase(stillAt.begin());
    return answer;
  }
  WriteOutcome Write(const std::string& source, const std::string& name,
                     const StickContent&) override {
    calls.push_back("write " + source + " -> " + name);
    const auto found = outcomes.find(name);
    return found == outcomes.end() ? WriteOutcome{} : found->second;
  }
  int Remove(const std::string& name) override {
    calls.push_back("remove " + name);
    return removeError;
  }
  int SetModifiedTime(const std::string& name, std::int64_t seconds) override {
    calls.push_back("time " + name);
    times.push_back(seconds);
    return datingErrors.count(name) != 0 ? EIO : 0;
  }
  int Flush() override {
    calls.push_back("flush");
    return flushError;
  }
  bool StillAsWritten(const std::string& name) override {
    calls.push_back("check " + name);
    return damaged.count(name) == 0;
  }
  void Release() override { calls.push_back("release"); }

  std::vector<std::string> calls;
  FileIdentity held{7, 1};
  int openError = 0;
  std::vector<bool> stillAt;  // answers in turn, then true
  std::map<std::string, WriteOutcome> outcomes;
  int removeError = 0;
  std::set<std::string> datingErrors;
  std::vector<std::int64_t> times;
  int flushError = 0;
  std::set<std::string> damaged;
};

}  // namespace tunelot::testing
