#include "actions/failure_reasons.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace tunelot {
namespace {

WriteOutcome Error(WriteStep step, int error) {
  WriteOutcome outcome;
  outcome.step = step;
  outcome.error = error;
  return outcome;
}

WriteOutcome Refusal(WriteRefusal refusal) {
  WriteOutcome outcome;
  outcome.refusal = refusal;
  return outcome;
}

TEST(FailureReasonTest, EachErrorOfTheSystemGetsItsReason) {
  WriteOutcome folderFull = Error(WriteStep::Target, ENOSPC);
  folderFull.folderFull = true;
  WriteOutcome nameRefused = Error(WriteStep::Target, EPERM);
  nameRefused.nameRefused = true;
  WriteOutcome partLeft = Error(WriteStep::Content, EIO);
  partLeft.targetLeft = true;
  struct Case {
    const char* name;
    WriteOutcome outcome;
    std::string reason;
  };
  const Case cases[] = {
      {"stick full", Error(WriteStep::Content, ENOSPC), "the stick is full"},
      {"folder full", folderFull,
       "the folder holds as many entries as it can (the top folder of a FAT12 or FAT16 stick "
       "holds 512)"},
      {"name refused", Error(WriteStep::Target, EINVAL),
       "this name is not allowed on the stick's file system"},
      {"name not in the stick's character set", Error(WriteStep::Target, EILSEQ),
       "this name is not allowed on the stick's file system"},
      {"name refused by a folder that takes other names", nameRefused,
       "this name is not allowed on the stick's file system"},
      {"name too long", Error(WriteStep::Target, ENAMETOOLONG),
       "this name is too long for the stick's file system"},
      {"a link at the name", Error(WriteStep::Target, ELOOP),
       "a link stands at this name on the stick; it was left alone"},
      {"a folder at the name", Error(WriteStep::Target, EISDIR),
       "a folder stands at this name on the stick"},
      {"stick pulled out", Error(WriteStep::Content, EIO),
       "the stick did not answer: it was pulled out or is failing"},
      {"FUSE driver gone", Error(WriteStep::Flush, ENOTCONN),
       "the stick did not answer: it was pulled out or is failing"},
      {"device gone", Error(WriteStep::Target, ENODEV),
       "the stick did not answer: it was pulled out or is failing"},
      {"too large for FAT", Error(WriteStep::Content, EFBIG),
       "the file is too large for the stick's file system (FAT holds files below 4 GB)"},
      {"write-protected", Error(WriteStep::Target, EROFS), "the stick is write-protected"},
      {"no permission", Error(WriteStep::Target, EACCES),
       "there is no permission to write into the output folder"},
      {"folder gone", Error(WriteStep::Target, ENOENT), "the output folder is not there"},
      {"quota", Error(WriteStep::Content, EDQUOT), "your disk quota is used up"},
      {"anything else", Error(WriteStep::Content, EXDEV),
       "the system reported: Invalid cross-device link"},
      {"refused mid-write", Error(WriteStep::Content, EINVAL),
       "the stick refused the writing: Invalid argument"},
      {"song missing", Error(WriteStep::Source, ENOENT), "the song is no longer there"},
      {"song unreadable", Error(WriteStep::Source, EACCES),
       "the song may not be read (no permission)"},
      {"song read error", Error(WriteStep::Source, EIO),
       "the song could not be read: Input/output error"},
      {"part left", partLeft,
       "the stick did not answer: it was pulled out or is failing; what was written of it could "
       "not be removed"},
      {"read back different", Refusal(WriteRefusal::NotConfirmed),
       "read back different from what was written: the stick is failing or fakes its size"},
      {"not a file", Refusal(WriteRefusal::SourceNotAFile),
       "the song is not a file that can be read (a folder, a pipe or a device)"},
      {"shortened", Refusal(WriteRefusal::SourceShortened),
       "the song got shorter while it was read"},
      {"target not a file", Refusal(WriteRefusal::TargetNotAFile),
       "something other than a file stands at this name on the stick"},
      {"target is the source", Refusal(WriteRefusal::TargetIsSource),
       "this name on the stick is the song itself"},
      {"hard links", Refusal(WriteRefusal::TargetShared),
       "the file at this name has further names (hard links), so it was left alone"},
      {"bad name", Refusal(WriteRefusal::BadName), "this name cannot name a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FailureReason(c.outcome), c.reason);
  }
}

TEST(FailureReasonTest, DatingAndFlushingSayWhatIsAtStake) {
  EXPECT_EQ(DatingFailureReason(EIO),
            "its date, which keeps the list's order, could not be set: Input/output error");
  EXPECT_EQ(FolderFlushFailureReason(EIO),
            "the folder's entries may not have reached the stick: Input/output error");
}

}  // namespace
}  // namespace tunelot
