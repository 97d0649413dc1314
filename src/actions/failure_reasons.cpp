#include "actions/failure_reasons.h"

#include <cerrno>

#include "platform/errors.h"

namespace tunelot {
namespace {

std::string RefusalReason(WriteRefusal refusal) {
  switch (refusal) {
    case WriteRefusal::BadName:
      return "this name cannot name a file";
    case WriteRefusal::SourceNotAFile:
      return "the song is not a file that can be read (a folder, a pipe or a device)";
    case WriteRefusal::SourceShortened:
      return "the song got shorter while it was read";
    case WriteRefusal::TargetNotAFile:
      return "something other than a file stands at this name on the stick";
    case WriteRefusal::TargetIsSource:
      return "this name on the stick is the song itself";
    case WriteRefusal::TargetShared:
      return "the file at this name has further names (hard links), so it was left alone";
    case WriteRefusal::NotConfirmed:
      return "read back different from what was written: the stick is failing or fakes its "
             "size";
    case WriteRefusal::None:
      break;
  }
  return {};
}

std::string SourceReason(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "the song is no longer there";
    case EACCES:
    case EPERM:
      return "the song may not be read (no permission)";
    default:
      return "the song could not be read: " + SystemErrorText(error);
  }
}

bool IsDeviceGone(int error) {
  return error == EIO || error == ENODEV || error == ENXIO || error == ESHUTDOWN ||
         error == ENOTCONN || error == ENOMEDIUM;
}

std::string StickReason(const WriteOutcome& outcome) {
  const int error = outcome.error;
  if (outcome.nameRefused) return "this name is not allowed on the stick's file system";
  if (error == ENOSPC) {
    return outcome.folderFull
               ? "the folder holds as many entries as it can (the top folder of a FAT12 or "
                 "FAT16 stick holds 512)"
               : "the stick is full";
  }
  if (IsDeviceGone(error)) return "the stick did not answer: it was pulled out or is failing";
  switch (error) {
    case EFBIG:
      return "the file is too large for the stick's file system (FAT holds files below 4 GB)";
    case EINVAL:
    case EILSEQ:
      return outcome.step == WriteStep::Target
                 ? "this name is not allowed on the stick's file system"
                 : "the stick refused the writing: " + SystemErrorText(error);
    case ENAMETOOLONG:
      return "this name is too long for the stick's file system";
    case ELOOP:
      return "a link stands at this name on the stick; it was left alone";
    case EISDIR:
      return "a folder stands at this name on the stick";
    case EROFS:
      return "the stick is write-protected";
    case EACCES:
    case EPERM:
      return "there is no permission to write into the output folder";
    case ENOENT:
    case ENOTDIR:
      return "the output folder is not there";
    case EDQUOT:
      return "your disk quota is used up";
    default:
      return "the system reported: " + SystemErrorText(error);
  }
}

}  // namespace

std::string FailureReason(const WriteOutcome& outcome) {
  std::string reason;
  if (outcome.refusal != WriteRefusal::None) {
    reason = RefusalReason(outcome.refusal);
  } else if (outcome.step == WriteStep::Source) {
    reason = SourceReason(outcome.error);
  } else {
    reason = StickReason(outcome);
  }
  if (outcome.targetLeft) reason += "; what was written of it could not be removed";
  return reason;
}

std::string DatingFailureReason(int error) {
  return "its date, which keeps the list's order, could not be set: " + SystemErrorText(error);
}

std::string FolderFlushFailureReason(int error) {
  return "the folder's entries may not have reached the stick: " + SystemErrorText(error);
}

}  // namespace tunelot
