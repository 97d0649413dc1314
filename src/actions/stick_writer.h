#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "actions/stick_content.h"
#include "platform/file_identity.h"
#include "platform/held_folder.h"
#include "platform/target_writing.h"
#include "stick_order/block_read_back.h"
#include "stick_order/read_back.h"

namespace tunelot {

// What a copy job does on the output folder, in the job's order: a seam, so a test can
// record the steps and fail any of them with the error a stick gives. One job at a time.
class StickWriter {
 public:
  virtual ~StickWriter() = default;

  // Holds `folder` for a new job and forgets the last job's files. The held folder's
  // identity, or nullopt with the system's error code in `error`.
  virtual std::optional<FileIdentity> Open(const std::string& folder, int& error) = 0;
  // Whether the path `folder` still leads to the held folder.
  virtual bool IsStillAt(const std::string& folder) = 0;
  // Writes the file `name` into the held folder with the bytes `content` makes of `source`,
  // flushed and read back.
  virtual WriteOutcome Write(const std::string& source, const std::string& name,
                             const StickContent& content) = 0;
  // Removes a file this job wrote: 0, or the system's error code.
  virtual int Remove(const std::string& name) = 0;
  // Dates a written file, in whole seconds since 1970: 0, or the system's error code.
  virtual int SetModifiedTime(const std::string& name, std::int64_t seconds) = 0;
  // Flushes the held folder's entries: 0, or the system's error code.
  virtual int Flush() = 0;
  // Reads a file this job wrote back once more: whether it still holds what was written.
  virtual bool StillAsWritten(const std::string& name) = 0;
  // Lets go of the held folder at the job's end, so the stick can be unmounted.
  virtual void Release() = 0;
};

// The writer over the system's files. Every copy is read back in part right after its
// flush and in other parts after the job (see ReadBackPass); a file is found again by its
// name in the held folder and must still be the file written.
class SystemStickWriter : public StickWriter {
 public:
  SystemStickWriter() : device_(&systemDevice_) {}
  explicit SystemStickWriter(ReadBackDevice& device) : device_(&device) {}
  SystemStickWriter(const SystemStickWriter&) = delete;
  SystemStickWriter& operator=(const SystemStickWriter&) = delete;

  std::optional<FileIdentity> Open(const std::string& folder, int& error) override;
  bool IsStillAt(const std::string& folder) override;
  WriteOutcome Write(const std::string& source, const std::string& name,
                     const StickContent& content) override;
  int Remove(const std::string& name) override;
  int SetModifiedTime(const std::string& name, std::int64_t seconds) override;
  int Flush() override;
  bool StillAsWritten(const std::string& name) override;
  void Release() override;

 private:
  struct WrittenFile {
    FileIdentity identity;
    WrittenBlocks blocks;
  };

  SystemReadBackDevice systemDevice_;
  ReadBackDevice* device_;
  std::optional<HeldFolder> folder_;
  std::map<std::string, WrittenFile> written_;
};

}  // namespace tunelot
