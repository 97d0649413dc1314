#pragma once

#include <string>

#include "platform/target_writing.h"

namespace tunelot {

// Why a file was not copied, in the error list's words, from the error the system gave or
// the program's own refusal.
std::string FailureReason(const WriteOutcome& outcome);

// A file not written because the output folder's path no longer leads to the stick's
// folder: the stick was pulled out, unmounted or swapped.
inline constexpr char kStickGoneReason[] = "the stick is no longer there";

// Why a copy's date could not be set, from the system's error code.
std::string DatingFailureReason(int error);

// Why the output folder's entries may not have reached the stick.
std::string FolderFlushFailureReason(int error);

}  // namespace tunelot
