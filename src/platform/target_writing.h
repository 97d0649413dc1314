#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/held_folder.h"

namespace tunelot {

// What the program itself refuses while writing a file, beside the system's errors.
enum class WriteRefusal {
  None,
  BadName,          // empty, "." or "..", or holding a separator or a NUL
  SourceNotAFile,   // a folder, FIFO or device named like a song
  SourceShortened,  // the source ended before the size it had when opened
  TargetNotAFile,   // a folder or FIFO stands at the target's name
  TargetIsSource,   // the target's name leads to the source itself
  TargetShared,     // the file at the target's name has further names (hard links)
  NotConfirmed,     // the watch found the written file different from what was written
};

// The step whose system error failed a write.
enum class WriteStep { Source, Target, Content, Flush };

struct WriteOutcome {
  int error = 0;  // the system's error code, 0 for none
  WriteStep step = WriteStep::Source;
  WriteRefusal refusal = WriteRefusal::None;
  // The volume ran out of room (ENOSPC) while it still had the room for the file: what
  // was full is the folder's table of entries (a FAT12 or FAT16 top folder).
  bool folderFull = false;
  // The folder takes new files, but creating one of this name was refused: the folder's
  // file system does not allow the name (FUSE's FAT driver refuses accents with EPERM).
  bool nameRefused = false;
  // Part of the target stayed behind: it could not be removed after the failure.
  bool targetLeft = false;
  // The written file, on success.
  FileIdentity written;

  bool ok() const { return error == 0 && refusal == WriteRefusal::None; }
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

// Turns the source's bytes into the bytes to write, in place.
using ContentStep = std::function<void(std::vector<unsigned char>& bytes)>;

// Writes the file `name` into `folder` from `source`: the source's own bytes when `step`
// is empty (then copied in the kernel where no watch is given), otherwise the bytes `step`
// makes of them. The target keeps the source's modification time and is flushed to the
// device; `watch` sees every byte written and has the last word after the flush. It writes
// straight to the target name, since on FAT the place of the directory entry decides the
// play order, and counts a copy as done only when every byte read up to the source's end is
// written and flushed. Sources that are not regular files (a FIFO named like a song must
// not hang the copy) and a source that ends before the size it had when opened are
// refused; the target is never written through a link at its name, never when it is the
// source or shares its content with other names; a failure once the target was opened
// removes it, through the folder's handle, so a stick unmounted lazily still loses the
// part written.
WriteOutcome WriteTarget(const HeldFolder& folder, const std::string& name,
                         const std::string& source, const ContentStep& step, CopyWatch* watch);

// Reads `source` whole with the refusals of WriteTarget's reading.
WriteOutcome ReadSource(const std::string& source, std::vector<unsigned char>& bytes);

}  // namespace tunelot
