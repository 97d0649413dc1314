#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_identity.h"

namespace tunelot {

// Writes one file into the output folder. A seam, so tests can record the calls and make
// copies fail. Implementations keep no shared state: one copy may run on a worker thread.
class FileCopier {
 public:
  virtual ~FileCopier() = default;
  // Copies source to target, replacing an existing target's content, gives the target the
  // source's modification time and flushes it to the device before returning. False (with
  // no exception) on any failure.
  virtual bool CopyAndFlush(const std::string& source, const std::string& target) = 0;
  // Flushes the folder's directory entries to the device.
  virtual bool FlushFolder(const std::string& folder) = 0;
  // What the folder path leads to now, so a job notices a stick that went away under it.
  virtual std::optional<FileIdentity> FolderIdentity(const std::string& folder) = 0;
  // Sets a copied target's modification time, in whole seconds since 1970.
  virtual bool SetModifiedTime(const std::string& target, std::int64_t seconds) = 0;
};

// Sees every byte a copy writes and has the last word on the flushed target, so a copy
// can be read back from the device. One watch per copy.
class CopyWatch {
 public:
  virtual ~CopyWatch() = default;
  virtual void Wrote(const char* data, std::size_t size) = 0;
  // Called after the target's flush with a descriptor open for reading (on Windows a C
  // runtime one, on a second handle of the target); false fails the copy, which then removes
  // the target.
  virtual bool Confirm(int targetFd) = 0;
};

// The copier over the system's file calls. It writes straight to the target name, since
// on FAT the place of the directory entry decides the play order, and counts a copy as
// done only when every byte read up to the source's end is written and flushed. It
// refuses sources that are not regular files (a FIFO named like a song must not hang the
// copy), targets that are not regular files, a target that is the source itself, paths
// holding a NUL, and a source that ends before the size it had when opened. A copy that
// fails once the target was opened removes the target: no part of a song stays behind.
// A copy never writes outside the output folder nor into a source: it refuses a symbolic
// link standing at the target name (ending the program's deleting at files it wrote, it
// leaves the link alone) and a target that has further hard links, whose content other
// names share.
class SystemFileCopier : public FileCopier {
 public:
  bool CopyAndFlush(const std::string& source, const std::string& target) override;
  bool FlushFolder(const std::string& folder) override;
  std::optional<FileIdentity> FolderIdentity(const std::string& folder) override;
  bool SetModifiedTime(const std::string& target, std::int64_t seconds) override;

 protected:
  // The copy with a watch over what is written; without one the system may copy the
  // content in the kernel.
  static bool CopyWatched(const std::string& source, const std::string& target, CopyWatch* watch);
};

}  // namespace tunelot
