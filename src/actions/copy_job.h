#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_copy.h"
#include "platform/path_style.h"
#include "stick_order/target_naming.h"

namespace tunelot {

// The refusal shown instead of copying when the output path is blank; nullopt otherwise.
std::optional<std::string> CopyRefusal(const std::string& outputPath);

// The output path exactly as the box holds it, blanks included, with a trailing separator.
std::string CopyTargetFolder(const std::string& outputPath, PathStyle style = kNativePathStyle);

// The target folder text followed by the source's file name.
std::string CopyTargetPath(const std::string& targetFolder, const std::string& source,
                           PathStyle style = kNativePathStyle);

// The progress label while file `number` (counted from 1) of `count` is copied.
std::string CopyLabelText(const std::string& source, std::size_t number, std::size_t count);

struct CopyEndMessage {
  bool isError;
  std::string text;

  bool operator==(const CopyEndMessage&) const = default;
};

// The list of failed targets when there is one; otherwise how many files were copied.
CopyEndMessage MakeCopyEndMessage(const std::vector<std::string>& failedTargets,
                                  std::size_t entryCount);

// The end message of a job stopped by the user: `end` followed by how many files were
// copied and how many were not.
CopyEndMessage WithStopNote(CopyEndMessage end, std::size_t copied, std::size_t notCopied);

// One run of "Copy files", driven by the window one file at a time. It copies from the
// output list as it stood at the start, so the user may change the list while it runs;
// the counts it shows are that snapshot's. Used by one thread at a time.
class CopyJob {
 public:
  CopyJob(std::vector<std::string> sources, const std::string& outputPath,
          PathStyle style = kNativePathStyle, CopyNaming naming = {});

  std::size_t Count() const { return sources_.size(); }
  const std::string& TargetFolder() const { return targetFolder_; }
  // Throw std::out_of_range for an index not below Count().
  std::string LabelText(std::size_t index) const;
  std::string TargetName(std::size_t index) const;
  std::string TargetPath(std::size_t index) const;

  // Copies entry `index`; a failed copy puts its target into the error list. The output
  // folder must still be the one the first call found (a stick pulled out leaves the bare
  // mount point behind, on the system's disk): otherwise the file is not written and
  // counts as failed.
  void CopyOne(std::size_t index, FileCopier& copier);

  // Call once, after the last CopyOne; a job stopped early names the files it left out.
  // Dates the copies in list order when asked to, then flushes the target folder when
  // anything was copied into it; when that flush fails, the folder itself joins the error
  // list, since the files' directory entries may not have reached the device.
  CopyEndMessage Finish(FileCopier& copier);

  // The names the copied files have in the output folder, in list order.
  std::vector<std::string> CopiedNames() const;
  // The names every entry gets in the output folder, in list order.
  std::vector<std::string> TargetNames() const;

 private:
  bool IsStillTheStartFolder(FileCopier& copier);
  void DateInListOrder(FileCopier& copier);

  std::vector<std::string> sources_;
  std::string targetFolder_;
  CopyNaming naming_;
  PathStyle style_;
  std::vector<std::string> failedTargets_;
  std::vector<std::size_t> copied_;
  std::size_t attempted_ = 0;
  bool folderSeen_ = false;
  std::optional<FileIdentity> startFolder_;
};

// Copies every source in order, then finishes the job.
CopyEndMessage RunCopyJob(const std::vector<std::string>& sources, const std::string& outputPath,
                          FileCopier& copier, CopyNaming naming = {});

}  // namespace tunelot
