#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/stick_content.h"
#include "actions/stick_writer.h"
#include "platform/path_style.h"
#include "platform/volume_space.h"
#include "stick_order/stick_names.h"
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

// The progress label while the copies are read back after the job.
inline constexpr char kCheckingLabel[] = "Reading the copies back to check the stick...";

struct CopyEndMessage {
  bool isError;
  std::string text;

  bool operator==(const CopyEndMessage&) const = default;
};

// A target that was not copied, and why; the reason may be empty.
struct FailedCopy {
  std::string target;
  std::string reason;

  bool operator==(const FailedCopy&) const = default;
};

// The list of failed targets, each with its reason, when there is one; otherwise how many
// files were copied.
CopyEndMessage MakeCopyEndMessage(const std::vector<FailedCopy>& failed, std::size_t copiedCount);

// The end message of a job stopped by the user: `end` followed by how many files were
// copied and how many were not.
CopyEndMessage WithStopNote(CopyEndMessage end, std::size_t copied, std::size_t notCopied);

// The first words of the end message of a job after which files it wrote and read back
// no longer hold what was written.
inline constexpr char kLostDataMessage[] =
    "The stick lost data that was already written: it may fake its size or be failing. Do not "
    "use it for this list.";

// How a job copies, beyond the list and the output path.
struct CopySettings {
  CopyNaming naming;
  // The output folder's file system, whose rules tell two names apart.
  FileSystemKind fileSystem = FileSystemKind::Other;
  // The device the output folder lay on when the user chose it on a stick: a folder on
  // another device now is the stick's empty mount folder, left behind on the system's disk.
  std::optional<std::uint64_t> stickDevice;
  // What the stick holds for each source; none for plain copies.
  std::shared_ptr<const StickContent> content;
};

// One run of "Copy files", driven by the window one file at a time. It copies from the
// output list as it stood at the start, so the user may change the list while it runs;
// the counts it shows are that snapshot's. Songs whose names the stick would take as one
// (by its rules: letter case does not count on FAT and exFAT) keep the first one's name
// for the first, and the later ones get a name of their own, so no copy replaces another
// and the stick holds every song copied. Used by one thread at a time.
class CopyJob {
 public:
  CopyJob(std::vector<std::string> sources, const std::string& outputPath,
          PathStyle style = kNativePathStyle, CopyNaming naming = {});
  CopyJob(std::vector<std::string> sources, const std::string& outputPath,
          const CopySettings& settings, PathStyle style = kNativePathStyle);

  std::size_t Count() const { return sources_.size(); }
  const std::string& TargetFolder() const { return targetFolder_; }
  FileSystemKind FileSystem() const { return settings_.fileSystem; }
  // Throw std::out_of_range for an index not below Count().
  std::string LabelText(std::size_t index) const;
  std::string TargetName(std::size_t index) const;
  std::string TargetPath(std::size_t index) const;

  // Copies entry `index`; a failed copy puts its target and the reason into the error
  // list. The first call holds the output folder for the job. Before and after each file
  // the output folder's path must still lead to the held folder, on the device the stick
  // was chosen on: otherwise the stick is gone (pulled out, unmounted, another one in its
  // place), the file is not written, or is removed again, and counts as failed.
  void CopyOne(std::size_t index, StickWriter& writer);

  // After the last CopyOne: dates the copies in list order when asked to, then flushes the
  // folder when anything was copied into it.
  void FinishWriting(StickWriter& writer);
  // The check after the job, one copied file at a time: files that no longer read back as
  // they were written are named in the end message as damaged. Nothing is checked once the
  // output folder's path leads elsewhere: the stick is gone.
  std::size_t CheckCount() const { return copied_.size(); }
  void CheckOne(std::size_t check, StickWriter& writer);
  // Lets go of the output folder and tells what the job did: the copies the stick
  // damaged, the failed files with their reasons, how many were copied or that the job
  // was stopped, and the songs copied under a new name. It never says "completed" for a
  // stick that damaged a copy.
  CopyEndMessage End(StickWriter& writer);
  // FinishWriting, every check, then End.
  CopyEndMessage Finish(StickWriter& writer);

  // Whether the job ended before it tried every file: the user stopped it.
  bool Stopped() const { return attempted_ < Count(); }
  // The names the copied files have in the output folder, in list order.
  std::vector<std::string> CopiedNames() const;
  // The songs they are copies of.
  std::vector<std::string> CopiedSources() const;
  // The names every entry gets in the output folder, in list order.
  std::vector<std::string> TargetNames() const { return names_; }
  // The songs that got a name of their own because an earlier one had theirs.
  const std::vector<Renaming>& Renamings() const { return renamings_; }

 private:
  const StickContent& Content() const;
  bool IsStickStillThere(StickWriter& writer);
  void Fail(std::size_t index, std::string reason);
  void DateInListOrder(StickWriter& writer);
  CopyEndMessage EndMessage() const;
  std::string RenamingNote() const;

  std::vector<std::string> sources_;
  std::string targetFolder_;
  CopySettings settings_;
  PathStyle style_;
  std::vector<std::string> names_;
  std::vector<Renaming> renamings_;
  std::vector<FailedCopy> failed_;
  std::vector<std::size_t> copied_;
  std::vector<std::size_t> damaged_;
  std::size_t attempted_ = 0;
  bool folderSeen_ = false;
  std::optional<FileIdentity> startFolder_;
  int openError_ = 0;
};

// Copies every source in order, then finishes the job.
CopyEndMessage RunCopyJob(const std::vector<std::string>& sources, const std::string& outputPath,
                          StickWriter& writer, const CopySettings& settings = {});

}  // namespace tunelot
